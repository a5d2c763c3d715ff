// marv3tool shot: the renderer's test frame headless, written as a PNG.
#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

TEST(Shot, WritesThePictureAtTheAskedSize) {
  TempExeFolder dir;
  const std::string png = dir.path() + "frame.png";
  ProgramResult r = RunProgram(BuiltBinFolder() + "marv3tool", {"shot", png, "--size", "80x45"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<uint8_t> bytes = ReadBytes(png);
  ASSERT_GT(bytes.size(), 24u);
  // Bytes 1 to 3 of the PNG signature spell PNG.
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
  // After the 8-byte signature come IHDR's 4-byte length and 4-byte type, so width is at offset
  // 16, height at 20.
  auto be32 = [&](size_t at) { return bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]; };
  EXPECT_EQ(be32(16), 80);  // IHDR width and height
  EXPECT_EQ(be32(20), 45);

  // A size without the x separator fails with exit code 2 and names the option.
  ProgramResult bad = RunProgram(BuiltBinFolder() + "marv3tool", {"shot", png, "--size", "80by45"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("bad --size"), std::string::npos);
}
