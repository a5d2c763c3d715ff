#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zstd.h>

#include "archive/exe_dir.h"
#include "archive/failpoint.h"
#include "archive/libarc.h"
#include "archive/zstd_tls.h"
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

TEST(Packing, LevelFallsAsTheInputGrows) {
  EXPECT_EQ(CompressionLevelFor(0), 9);
  EXPECT_EQ(CompressionLevelFor(10485760), 9);
  EXPECT_EQ(CompressionLevelFor(10485761), 6);
  EXPECT_EQ(CompressionLevelFor(104857600), 6);
  EXPECT_EQ(CompressionLevelFor(104857601), 3);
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

TEST(Packing, ReadOnlyPlainFileIsDeletedAfterPacking) {
  TempExeFolder dir;
  WriteBytes(dir.path() + ".hidden", Pattern(10));
  chmod((dir.path() + ".hidden").c_str(), 0400);
  bool ok = false;
  libarc::CompressFile(".hidden", &ok);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(Exists(dir.path() + ".hidden"));
}

}  // namespace
