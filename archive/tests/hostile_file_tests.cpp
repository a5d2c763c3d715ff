// Files the readers must refuse or bound: FIFOs and devices, huge sparse files, frames that claim
// more than they hold or fail their checksum, writers' leftovers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#define ZSTD_STATIC_LINKING_ONLY  // ZSTD_frameHeaderSize
#include <zstd.h>

#include "archive/archive_writer.h"
#include "archive/file_io.h"
#include "archive/libarc.h"
#include "archive/zstd_tls.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each reader is tried on a FIFO, a link to /dev/zero and a folder. Its child exits with code 1
// when the reader accepted the path, so the check fails if a reader accepts or hangs.
TEST(HostileFiles, NonRegularFilesAreRefusedWithoutBlocking) {
  TempExeFolder dir;
  const std::string fifo = dir.path() + "fifo", device = dir.path() + "zero", folder = dir.path() + "folder";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // /dev/zero is a character device whose reads never reach an end of file.
  ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // Pairs a reader's name, used in the failure message, with a call that returns true when that
  // reader accepted the path.
  struct Reader {
    const char* name;
    bool (*read)(const std::string& path);
  } readers[] = {
      {"OpenRegularFile", [](const std::string& p) { return OpenRegularFile(p) >= 0; }},
      {"ReadWholeFile", [](const std::string& p) { Bytes b; return ReadWholeFile(p, b); }},
      {"ReadFilePrefix", [](const std::string& p) { Bytes b; return ReadFilePrefix(p, 5692, b); }},
      {"MappedFile", [](const std::string& p) { return MappedFile(p).ok(); }},
      {"ReadPackedFile", [](const std::string& p) { return ReadPackedFile(p) >= 0; }},
  };
  for (const Reader& r : readers) {
    for (const std::string& path : {fifo, device, folder})
      EXPECT_TRUE(FinishesWithin(3000, [&] { _exit(r.read(path) ? 1 : 0); })) << r.name << " " << path;
  }
  // A FIFO named like a packed file or an archive is never waited for.
  ASSERT_EQ(mkfifo((dir.path() + "savedata.Marv3data").c_str(), 0644), 0);
  // An archive index and a loose packed entry in the data folder, both FIFOs, for Extract("x.map")
  // below to meet.
  ASSERT_EQ(mkfifo((dir.data() + "gamedat.afl").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((dir.data() + "x.map.Marv3data").c_str(), 0644), 0);
  // The child exits 1 if DecompressFile left ok true or Extract returned a path.
  EXPECT_TRUE(FinishesWithin(3000, [] {
    bool ok = true;
    libarc::DecompressFile("savedata", &ok);
    libarc arc;
    const std::string got = arc.Extract("x.map");
    arc.Release();
    _exit(ok || !got.empty() ? 1 : 0);
  }));
}

TEST(HostileFiles, A100GiBSparseFileIsRefusedUnread) {
  TempExeFolder dir;
  const std::string huge = dir.path() + "savedata.Marv3data";
  // 100 << 30 is 100 GiB. A sparse file reports that size without taking the disk space.
  MakeSparseFile(huge, uint64_t{100} << 30);
  // b starts non-empty so the next check also shows that a refused read empties it.
  Bytes b{1, 2, 3};
  EXPECT_FALSE(ReadWholeFile(huge, b));
  EXPECT_TRUE(b.empty());
#ifndef MARV3_SANITIZE_BUILD
  // A sanitizer's operator new ends the program where the C++ one throws bad_alloc.
  EXPECT_FALSE(ReadWholeFile(huge, b, uint64_t{200} << 30) && b.size() > 0) << "no buffer of 100 GiB";
#endif
  // A prefix read is bounded by its own length of 5692, so it succeeds on the same file. The
  // unwritten bytes of a sparse file read as zeros.
  ASSERT_TRUE(ReadFilePrefix(huge, 5692, b));
  EXPECT_EQ(b, Bytes(5692, 0));
  bool ok = true;
  libarc::DecompressFile("savedata", &ok, 5692);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(Exists(dir.path() + "savedata"));
  // After the failed unpack, the input scratch buffer keeps no more than kKeptScratchBytes.
  EXPECT_LE(InputScratchBuffer().capacity(), kKeptScratchBytes);
}

// The crafted frames of the fuzz corpus and what unpacking makes of them.
TEST(Frames, OnlyWholeFramesThatHoldWhatTheyClaimUnpack) {
  // maxSize is the bound passed to UnpackFrame. expected is the unpacked byte count, or -1 for a
  // refusal.
  struct Case {
    const char* file;
    uint64_t maxSize;
    int64_t expected;
  } cases[] = {
      {"record-checksum.zst", kMaxUnpackedSize, 5692},
      {"record-no-checksum.zst", kMaxUnpackedSize, 5692},  // written before checksums: still read
      {"record-checksum.zst", 5691, -1},                   // more than the caller expects
      {"claims-1gib.zst", kMaxUnpackedSize, -1},           // 17 bytes cannot hold 1 GiB
      {"rle-claims-300mib.zst", kMaxUnpackedSize, -1},     // its blocks can, but no entry may
      {"truncated.zst", kMaxUnpackedSize, -1},
      {"stage-flipped-bytes.zst", kMaxUnpackedSize, -1},   // decodes, but fails its checksum
  };
  for (const Case& c : cases) {
    const Bytes frame = CorpusFile("frame", c.file);
    ASSERT_FALSE(frame.empty()) << c.file;
    // Each case starts from an empty output buffer, so the capacity check measures only this
    // unpack. Staying under 1 MiB shows that neither the 1 GiB nor the 300 MiB claim was allocated
    // up front.
    OutputScratchBuffer() = Bytes();
    EXPECT_EQ(UnpackFrame(frame.data(), frame.size(), c.maxSize), c.expected) << c.file;
    EXPECT_LT(OutputScratchBuffer().capacity(), size_t{1} << 20) << c.file;
  }
  const Bytes claim = CorpusFile("frame", "claims-1gib.zst");
  // 131072 bytes is 128 KiB, the most one zstd block decodes to. Capacity follows the blocks
  // present, not the 1 GiB in the header.
  EXPECT_EQ(FrameCapacity(claim.data(), claim.size()), 131072u);  // one RLE block
}

TEST(Frames, PackedFilesAndArchiveEntriesCarryAChecksumThatCatchesAFlippedBit) {
  TempExeFolder dir;
  // Pattern(5692, 9) makes a record-sized savedata, packed next to an archive of one 25203-byte
  // entry, so both packed forms are probed.
  WriteBytes(dir.path() + "savedata", Pattern(5692, 9));
  bool ok = false;
  libarc::CompressFile("savedata", &ok);
  ASSERT_TRUE(ok);
  WriteBytes(dir.path() + "stage001.map", Pattern(25203, 4));
  std::string error;
  ASSERT_TRUE(WriteArchive({{"stage001.map", dir.path() + "stage001.map"}}, dir.data() + "gamedat", &error)) << error;
  for (const std::string& file : {dir.path() + "savedata.Marv3data", dir.data() + "gamedat.afd"}) {
    const Bytes packed = ReadBytes(file);
    ASSERT_FALSE(packed.empty()) << file;
    const int64_t n = UnpackFrame(packed.data(), packed.size());
    ASSERT_GT(n, 0) << file;
    // The content is copied out because every later UnpackFrame overwrites OutputScratchBuffer.
    const Bytes content(OutputScratchBuffer().begin(), OutputScratchBuffer().begin() + n);
    // Only bytes after the frame header are altered, every third one, each with bit 0x10 flipped.
    const size_t header = ZSTD_frameHeaderSize(packed.data(), packed.size());
    for (size_t at = header; at < packed.size(); at += 3) {
      Bytes bad = packed;
      bad[at] ^= 0x10;
      // Refused, unless the bit was one the decoder does not use.
      const int64_t m = UnpackFrame(bad.data(), bad.size());
      // An altered frame that is still accepted must give exactly the original bytes.
      if (m >= 0) {
        EXPECT_EQ(Bytes(OutputScratchBuffer().begin(), OutputScratchBuffer().begin() + m), content) << file << " " << at;
      }
    }
  }
}

TEST(Frames, AnArchiveEntryFailingItsChecksumIsBroken) {
  TempExeFolder dir;
  const Bytes frame = CorpusFile("frame", "stage-flipped-bytes.zst");
  ASSERT_FALSE(frame.empty());
  // One hand-built index record: length byte 31 (22 name characters plus 9), the name, start 0 and
  // end equal to the frame size as big-endian 32-bit values, then the pad byte.
  const std::string key = "stage001.map.Marv3data";
  Bytes index(key.begin(), key.end());
  index.insert(index.begin(), static_cast<uint8_t>(key.size() + 9));
  for (uint32_t v : {0u, static_cast<uint32_t>(frame.size())})
    for (int shift = 24; shift >= 0; shift -= 8) index.push_back(static_cast<uint8_t>(v >> shift));
  index.push_back(0);
  WriteBytes(dir.data() + "gamedat.afl", index);
  WriteBytes(dir.data() + "gamedat.afd", frame);
  // A one-byte plain stage001.map already lies in the data folder. The failed extract must neither
  // replace it nor add files.
  WriteBytes(dir.data() + "stage001.map", {5});
  libarc arc;
  // The frame decodes but fails its checksum, so Extract returns an empty string and extracted()
  // stays false.
  EXPECT_EQ(arc.Extract("stage001.map"), "");
  EXPECT_FALSE(arc.extracted());
  arc.Release();
  EXPECT_EQ(FolderEntries(dir.data()), (std::vector<std::string>{"gamedat.afd", "gamedat.afl", "stage001.map"}));
}

TEST(Frames, OutsizedScratchBuffersAreGivenBack) {
  TempExeFolder dir;
  // 4096 bytes above kKeptScratchBytes forces the output buffer past the size it may keep.
  const size_t big = kKeptScratchBytes + 4096;
  WriteBytes(dir.data() + "big.bin.Marv3data", ZstdFrame(Bytes(big, 7)));
  libarc arc;
  const std::string got = arc.Extract("big.bin");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(ReadBytes(libarc::PathOf(got)).size(), big);
  arc.Release();
  // After Release, both scratch buffers are back within kKeptScratchBytes.
  EXPECT_LE(OutputScratchBuffer().capacity(), kKeptScratchBytes);
  EXPECT_LE(InputScratchBuffer().capacity(), kKeptScratchBytes);
}

TEST(HostileFiles, DeadWritersTemporaryFilesAreSwept) {
  TempExeFolder dir;
  // A child that exits at once gives the PID of an ended process. waitpid reaps it so the PID
  // names no live process.
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  // getppid() is the runner's parent, a process that is still alive.
  const std::string d = std::to_string(dead), parent = std::to_string(getppid());
  struct Case {
    std::string name;
    bool kept;
  } cases[] = {
      {"stage.map.tmp-" + d, false},       {"stage.map.tmp-" + d + "-1", false}, {"stage.map.tmp-" + parent, true},
      {"stage.map.tmp-notes", true},       {"stage.map.tmp-" + d + "x", true},   {"other.tmp-" + d, true},
  };
  // Only stage.map.tmp- followed by the dead PID, optionally with a -N suffix, may go. A live PID,
  // a word, a PID with trailing letters and another file's prefix all stay.
  for (const Case& c : cases) WriteBytes(dir.path() + c.name, {1});
  // Writing stage.map itself is what sweeps its dead writers' temporary files.
  ASSERT_TRUE(WriteFileAtomic(dir.path() + "stage.map", "ab", 2, "test"));
  for (const Case& c : cases) EXPECT_EQ(Exists(dir.path() + c.name), c.kept) << c.name;
  EXPECT_EQ(ReadBytes(dir.path() + "stage.map"), (Bytes{'a', 'b'}));
}

}  // namespace
