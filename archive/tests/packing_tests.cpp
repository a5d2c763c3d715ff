#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>

#include "archive/exe_dir.h"
#include "archive/failpoint.h"
#include "archive/libarc.h"
#include "archive/zstd_tls.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(Packing, RoundTripOfARecordSizedFile) {
  TempExeFolder dir;
  const auto bytes = Pattern(5692);
  WriteBytes(dir.path() + "savedata", bytes);
  bool ok = false;
  EXPECT_EQ(libarc::CompressFile("savedata", &ok), "savedata");
  EXPECT_TRUE(ok);
  EXPECT_FALSE(Exists(dir.path() + "savedata"));
  const auto packed = ReadBytes(dir.path() + "savedata.Marv3data");
  EXPECT_EQ(ZSTD_getFrameContentSize(packed.data(), packed.size()), 5692u);
  EXPECT_EQ(ZSTD_findFrameCompressedSize(packed.data(), packed.size()), packed.size());  // one frame
  EXPECT_EQ(CurrentFolder(), dir.path());

  libarc::DecompressFile("savedata", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ReadBytes(dir.path() + "savedata"), bytes);
  EXPECT_TRUE(Exists(dir.path() + "savedata.Marv3data"));  // the packed file stays
}

// The packed file is what zstd makes at the expected level, and not what the neighbouring levels
// make of the same input (repeated text, which each level packs differently).
TEST(Packing, LevelFallsAsTheInputGrows) {
  std::string text;
  for (unsigned i = 0; text.size() < 65536; ++i) text += std::to_string(i * 2654435761u % 100003) + (i % 9 ? " " : "\n");
  auto packAt = [](const std::vector<uint8_t>& in, int level) {
    ZSTD_CCtx* c = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, level);
    ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
    std::vector<uint8_t> out(ZSTD_compressBound(in.size()));
    out.resize(ZSTD_compress2(c, out.data(), out.size(), in.data(), in.size()));
    ZSTD_freeCCtx(c);
    return out;
  };
  struct Case {
    size_t size;
    int level, other;  // the level used, a neighbour not used
  } cases[] = {{10485760, 9, 6}, {10485761, 6, 9}, {104857600, 6, 3}, {104857601, 3, 6}};
  TempExeFolder dir;
  for (const Case& c : cases) {
    std::vector<uint8_t> in(c.size);
    for (size_t i = 0; i < c.size; ++i) in[i] = static_cast<uint8_t>(text[i % text.size()]);
    WriteBytes(dir.path() + "big", in);
    bool ok = false;
    libarc::CompressFile("big", &ok);
    ASSERT_TRUE(ok) << c.size;
    const auto packed = ReadBytes(dir.path() + "big.Marv3data");
    EXPECT_EQ(packed, packAt(in, c.level)) << c.size;
    EXPECT_NE(packed, packAt(in, c.other)) << c.size;
  }
}

TEST(Packing, NothingIsLostOnFailure) {
  TempExeFolder dir;
  const auto old = ZstdFrame(Pattern(100, 7));
  WriteBytes(dir.path() + "savedata.Marv3data", old);

  // An empty plain file is not packed and does not replace the packed record.
  WriteBytes(dir.path() + "savedata", {});
  bool ok = true;
  libarc::CompressFile("savedata", &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(Exists(dir.path() + "savedata"));
  EXPECT_EQ(ReadBytes(dir.path() + "savedata.Marv3data"), old);

  // A packed file that does not decompress leaves the plain file alone.
  WriteBytes(dir.path() + "savedata", {1, 2, 3});
  WriteBytes(dir.path() + "savedata.Marv3data", {0x28, 0xb5, 0x2f, 0xfd, 9, 9, 9});
  libarc::DecompressFile("savedata", &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadBytes(dir.path() + "savedata"), (std::vector<uint8_t>{1, 2, 3}));

  // No packed file: the plain file stays as it was.
  unlink((dir.path() + "savedata.Marv3data").c_str());
  libarc::DecompressFile("savedata", &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadBytes(dir.path() + "savedata"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(Packing, FailedPackKeepsTheOldPackedFileAndThePlainFile) {
  TempExeFolder dir;
  const auto old = ZstdFrame(Pattern(64, 3));
  for (const char* point : {"pack.write", "pack.rename"}) {
    WriteBytes(dir.path() + "savedata.Marv3data", old);
    WriteBytes(dir.path() + "savedata", Pattern(64, 4));
    static const char* failing;
    failing = point;
    SetFailPointHandler([](const char* p) { return std::string(p) == failing; });
    bool ok = true;
    libarc::CompressFile("savedata", &ok);
    SetFailPointHandler(nullptr);
    EXPECT_FALSE(ok) << point;
    EXPECT_EQ(ReadBytes(dir.path() + "savedata.Marv3data"), old) << point;
    EXPECT_EQ(ReadBytes(dir.path() + "savedata"), Pattern(64, 4)) << point;
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"data", "savedata", "savedata.Marv3data"})) << point;
  }
}

// Packed in a child process without the capabilities that let root ignore permissions, so the
// read-only file is met as a player's process meets it (a packer that opened it for writing or
// needed to change it would fail).
TEST(Packing, ReadOnlyPlainFileIsDeletedAfterPacking) {
  TempExeFolder dir;
  WriteBytes(dir.path() + ".hidden", Pattern(10));
  chmod((dir.path() + ".hidden").c_str(), 0400);
  EXPECT_TRUE(FinishesWithin(5000, [] {
    if (!DropFileAccessCapabilities()) _exit(2);
    bool ok = false;
    libarc::CompressFile(".hidden", &ok);
    _exit(ok ? 0 : 1);
  }));
  EXPECT_FALSE(Exists(dir.path() + ".hidden"));
  const auto packed = ReadBytes(dir.path() + ".hidden.Marv3data");
  ASSERT_EQ(UnpackFrame(packed.data(), packed.size()), 10);
  EXPECT_EQ(std::vector<uint8_t>(OutputScratchBuffer().begin(), OutputScratchBuffer().begin() + 10), Pattern(10));
}

}  // namespace
