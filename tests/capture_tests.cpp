// marv3tool capture: a stage of the built game drawn headless through the real passes.
#include <gtest/gtest.h>

#include <set>

#include "platform/texio/image.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

ProgramResult Tool(const std::vector<std::string>& args) { return RunProgram(BuiltBinFolder() + "marv3tool", args); }

}  // namespace

TEST(Capture, DrawsAStageOfTheBuiltGame) {
  TempExeFolder dir;
  const std::string stage = dir.path() + "stage001.map", png = dir.path() + "stage.png";
  ProgramResult extract = Tool({"archive", "extract", BuiltBinFolder() + "data/gamedat", "stage001.map", stage});
  ASSERT_EQ(extract.exitCode, 0) << extract.err;
  ProgramResult run = Tool({"capture", stage, png, "--size", "320x180"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("did not load"), std::string::npos) << run.err;

  const std::vector<uint8_t> bytes = ReadBytes(png);
  Image image;
  std::string why;
  ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), PictureReader::Wic, image, why)) << why;
  ASSERT_EQ(image.width, 320u);
  ASSERT_EQ(image.height, 180u);
  // The player stands where the camera looks: the middle shows the stage, not the black clear.
  auto at = [&](int x, int y) { return &image.pixels[(size_t(y) * 320 + x) * 4]; };
  const uint8_t* centre = at(160, 90);
  EXPECT_GT(centre[0] + centre[1] + centre[2], 60);
  // Lit, textured, shadowed models: many colours, most of the middle covered.
  std::set<uint32_t> colours;
  int covered = 0;
  for (int y = 45; y < 135; ++y)
    for (int x = 80; x < 240; ++x) {
      const uint8_t* p = at(x, y);
      colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
      covered += p[0] + p[1] + p[2] > 30;
    }
  EXPECT_GT(colours.size(), 300u);
  EXPECT_GT(covered, 90 * 160 * 3 / 5);
}

TEST(Capture, RefusesWhatItCannotDraw) {
  TempExeFolder dir;
  const std::string png = dir.path() + "out.png";
  ProgramResult missing = Tool({"capture", dir.path() + "nothing.map", png});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("nothing.map"), std::string::npos) << missing.err;
  WriteBytes(dir.path() + "short.map", std::vector<uint8_t>(100, 0));
  ProgramResult shortFile = Tool({"capture", dir.path() + "short.map", png});
  EXPECT_EQ(shortFile.exitCode, 1);
  ProgramResult badSize = Tool({"capture", dir.path() + "short.map", png, "--size", "10x10"});
  EXPECT_EQ(badSize.exitCode, 1);
  EXPECT_NE(badSize.err.find("bad size"), std::string::npos);
  EXPECT_FALSE(Exists(png));
}
