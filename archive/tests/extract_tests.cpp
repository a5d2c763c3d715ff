#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "archive/archive_writer.h"
#include "archive/libarc.h"
#include "archive/zstd_tls.h"
#include "devtools/alloc_count/alloc_count.h"
#include "platform/sys/debug_output.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An archive "gamedat" in the data folder with the given files.
void MakeArchive(const TempExeFolder& dir, const std::vector<std::pair<std::string, Bytes>>& files) {
  std::vector<ArchiveInput> inputs;
  for (const auto& [name, bytes] : files) {
    WriteBytes(dir.path() + name + ".src", bytes);
    inputs.push_back({name, dir.path() + name + ".src"});
  }
  std::string error;
  ASSERT_TRUE(WriteArchive(inputs, dir.data() + "gamedat", &error)) << error;
  for (const auto& in : inputs) unlink(in.path.c_str());
}

Bytes ReadExtracted(libarc& arc, const std::string& name) {
  std::string got = arc.Extract(name);
  return got.empty() ? Bytes{} : ReadBytes(libarc::PathOf(got));
}

TEST(Extract, EntryIsExtractedAndReleasedWithoutTrace) {
  TempExeFolder dir;
  MakeArchive(dir, {{"stage001.map", Pattern(25203, 1)}, {"a.png", Pattern(3000, 2)}});
  {
    libarc arc;
    EXPECT_EQ(ReadExtracted(arc, "stage001.map"), Pattern(25203, 1));
    EXPECT_TRUE(arc.extracted());
    EXPECT_EQ(CurrentFolder(), dir.data());
    arc.Release();
    EXPECT_EQ(CurrentFolder(), dir.path());
  }
  libarc second;  // the cached index serves a second lookup
  EXPECT_EQ(ReadExtracted(second, "a.png"), Pattern(3000, 2));
  second.ReleaseAndDestroy();
  EXPECT_EQ(FolderEntries(dir.data()), (std::vector<std::string>{"gamedat.afd", "gamedat.afl"}));
}

TEST(Extract, FallsBackToAPackedThenAPlainFile) {
  TempExeFolder dir;
  MakeArchive(dir, {{"other.bin", Pattern(10)}});
  WriteBytes(dir.data() + "loose.wav.Marv3data", ZstdFrame(Pattern(500, 5)));
  libarc arc;
  EXPECT_EQ(ReadExtracted(arc, "loose.wav"), Pattern(500, 5));
  arc.Release();
  EXPECT_TRUE(Exists(dir.data() + "loose.wav.Marv3data"));  // placed by hand: kept

  // Neither entry nor packed file: the name comes back, data stays current, Release keeps it.
  libarc plain;
  EXPECT_EQ(plain.Extract("stagexxx.map"), "stagexxx.map");
  EXPECT_FALSE(plain.extracted());
  EXPECT_EQ(CurrentFolder(), dir.data());
  plain.Release();
  EXPECT_EQ(CurrentFolder(), dir.data());
}

TEST(Extract, PlayerFilesAreNeverReplacedOrDeleted) {
  TempExeFolder dir;
  MakeArchive(dir, {{"stage001.map", Pattern(100, 1)}});
  WriteBytes(dir.data() + "stage001.map", {7, 7, 7});
  libarc ok;
  EXPECT_EQ(ReadExtracted(ok, "stage001.map"), Pattern(100, 1));
  ok.Release();
  EXPECT_EQ(ReadBytes(dir.data() + "stage001.map"), (Bytes{7, 7, 7}));

  // A broken packed file: the open fails instead of using a stale plain file.
  WriteBytes(dir.data() + "broken.map.Marv3data", {0x28, 0xb5, 0x2f, 0xfd, 1, 2});
  WriteBytes(dir.data() + "broken.map", {9});
  libarc bad;
  EXPECT_EQ(bad.Extract("broken.map"), "");
  bad.Release();
  EXPECT_EQ(ReadBytes(dir.data() + "broken.map"), (Bytes{9}));
  EXPECT_EQ(FolderEntries(dir.data()),
            (std::vector<std::string>{"broken.map", "broken.map.Marv3data", "gamedat.afd", "gamedat.afl", "stage001.map"}));
}

// An entry that does not unpack is named with the file it came from, once; a missing one, a
// sound one and a name with a path are not. A reader that refuses what an entry holds adds it.
TEST(Extract, DamagedEntriesAreNamedWithTheirFile) {
  TempExeFolder dir;
  ClearDamagedEntries();
  MakeArchive(dir, {{"__title.png", Pattern(5000, 3)}, {"fine.wav", Pattern(3000, 4)}});
  ASSERT_TRUE(DamageArchiveEntry(dir.data(), "__title.png"));
  WriteBytes(dir.data() + "loose.map.Marv3data", {0x28, 0xb5, 0x2f, 0xfd, 1, 2});
  WriteBytes(dir.data() + "plain.glb", {1, 2, 3});
  for (int round = 0; round < 2; ++round) {
    for (const char* name : {"__title.png", "loose.map", "fine.wav", "missing.png", "../x"}) {
      libarc arc;
      arc.Extract(name);
      arc.Release();
    }
  }
  libarc plain;
  EXPECT_EQ(plain.Extract("plain.glb"), "plain.glb");
  plain.ReportDamaged();  // its reader found no model in it
  libarc missing;
  missing.Extract("missing.glb");
  missing.ReportDamaged();
  const std::vector<DamagedEntry> got = DamagedEntries();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].file, dir.data() + "gamedat.afd");
  EXPECT_EQ(got[0].name, "__title.png");
  EXPECT_EQ(got[1].file, dir.data() + "loose.map.Marv3data");
  EXPECT_EQ(got[2].file, dir.data() + "plain.glb");
  EXPECT_EQ(DamagedEntryFile("loose.map"), dir.data() + "loose.map.Marv3data");
  EXPECT_EQ(DamagedEntryFile("fine.wav"), "");
  ClearDamagedEntries();
}

TEST(Extract, NamesWithPathsAreRefused) {
  TempExeFolder dir;
  WriteBytes(dir.path() + "secret.Marv3data", ZstdFrame(Pattern(10)));
  for (const char* name : {"../secret", "/etc/passwd", "sub/x", ".."}) {
    libarc arc;
    EXPECT_EQ(arc.Extract(name), "") << name;
    EXPECT_FALSE(arc.extracted()) << name;
  }
}

TEST(Extract, FrameSizesBeyondTheBoundAreRefused) {
  TempExeFolder dir;
  // A frame header that claims 2^40 bytes: magic, descriptor (8-byte size, single segment), size.
  Bytes frame = {0x28, 0xb5, 0x2f, 0xfd, 0xe0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0};
  WriteBytes(dir.data() + "huge.bin.Marv3data", frame);
  libarc arc;
  EXPECT_EQ(arc.Extract("huge.bin"), "");
}

TEST(Extract, BadIndexRecordsAndShortDataFiles) {
  TempExeFolder dir;
  // END below START, an entry past the end of the data file, and a duplicate: the later wins.
  Bytes index;
  auto add = [&](const std::string& name, uint32_t s, uint32_t e) {
    index.push_back(static_cast<uint8_t>(name.size() + 9));
    index.insert(index.end(), name.begin(), name.end());
    for (uint32_t v : {s, e})
      for (int k = 24; k >= 0; k -= 8) index.push_back(static_cast<uint8_t>(v >> k));
    index.push_back(0);
  };
  const Bytes one = ZstdFrame(Pattern(40, 1)), two = ZstdFrame(Pattern(40, 2));
  Bytes data = one;
  data.insert(data.end(), two.begin(), two.end());
  const uint32_t a = static_cast<uint32_t>(one.size()), b = static_cast<uint32_t>(data.size());
  add("dup.bin.Marv3data", 0, a);
  add("dup.bin.Marv3data", a, b);
  add("backwards.bin.Marv3data", a, 0);
  add("past.bin.Marv3data", a, b + 1);
  WriteBytes(dir.data() + "gamedat.afl", index);
  WriteBytes(dir.data() + "gamedat.afd", data);

  libarc dup, back, past;
  EXPECT_EQ(ReadExtracted(dup, "dup.bin"), Pattern(40, 2));
  // A record that ends before it starts is damaged, not missing.
  ClearDamagedEntries();
  EXPECT_EQ(back.Extract("backwards.bin"), "");
  EXPECT_EQ(back.damage(), "its index record ends at byte 0, before its start at byte " + std::to_string(a));
  EXPECT_EQ(DamagedEntryFile("backwards.bin"), dir.data() + "gamedat.afd");
  back.Release();
  ClearDamagedEntries();
  EXPECT_EQ(past.Extract("past.bin"), "");  // cut short: damaged, with nothing to stand in for it
  past.Release();
  // A plain file of its name still stands in for an entry cut short.
  WriteBytes(dir.data() + "past.bin", {4});
  libarc plain;
  EXPECT_EQ(plain.Extract("past.bin"), "past.bin");
  EXPECT_EQ(plain.damage(), "");
}

// One frame of `bytes` zeros in RLE blocks of 128 KiB: a few bytes a block, so a small entry can
// unpack to gigabytes. `recordSize`: the header records the size (else it records none).
Bytes ZeroFrame(uint64_t bytes, bool recordSize) {
  Bytes f;
  f.reserve(16 + bytes / 131072 * 4 + 4);
  for (uint8_t magic : {0x28, 0xb5, 0x2f, 0xfd}) f.push_back(magic);
  if (recordSize) {
    f.push_back(0xe0);  // an 8-byte content size, a single segment
    for (int i = 0; i < 8; ++i) f.push_back(static_cast<uint8_t>(bytes >> (8 * i)));
  } else {
    f.push_back(0x00);  // no content size,
    f.push_back(0x38);  // a window of 128 KiB
  }
  for (uint64_t left = bytes; left > 0;) {
    const uint32_t block = static_cast<uint32_t>(std::min<uint64_t>(left, 131072));
    left -= block;
    const uint32_t header = (left == 0 ? 1u : 0u) | 1u << 1 | block << 3;  // an RLE block
    for (int shift = 0; shift < 24; shift += 8) f.push_back(static_cast<uint8_t>(header >> shift));
    f.push_back(0);
  }
  return f;
}

// Adds an entry `name` to the archive in `data`: its index record and `bytes` after the data
// file's end, or, with `packedSize`, a record of that many bytes over a data file grown to hold
// them (with zeros, sparse).
void AddEntry(const std::string& data, const std::string& name, const Bytes& bytes, uint64_t packedSize = 0) {
  Bytes afd = ReadBytes(data + "gamedat.afd"), afl = ReadBytes(data + "gamedat.afl");
  const std::string key = name + kPackedSuffix;
  const uint32_t start = static_cast<uint32_t>(afd.size());
  const uint32_t end = static_cast<uint32_t>(start + (packedSize != 0 ? packedSize : bytes.size()));
  afl.push_back(static_cast<uint8_t>(key.size() + 9));
  afl.insert(afl.end(), key.begin(), key.end());
  for (uint32_t v : {start, end})
    for (int k = 24; k >= 0; k -= 8) afl.push_back(static_cast<uint8_t>(v >> k));
  afl.push_back(0);
  afd.insert(afd.end(), bytes.begin(), bytes.end());
  WriteBytes(data + "gamedat.afl", afl);
  WriteBytes(data + "gamedat.afd", afd);
  if (packedSize != 0) {
    ASSERT_EQ(truncate((data + "gamedat.afd").c_str(), static_cast<off_t>(end)), 0);
  }
}

// What a failed read must leave alone: the index's bytes, the data file's size, time and (when
// small) bytes.
struct ArchiveFiles {
  Bytes index, data;
  off_t dataSize = 0;
  timespec dataTime{};
  explicit ArchiveFiles(const std::string& folder) {
    index = ReadBytes(folder + "gamedat.afl");
    struct stat st {};
    stat((folder + "gamedat.afd").c_str(), &st);
    dataSize = st.st_size;
    dataTime = st.st_mtim;
    if (st.st_size < (1 << 20)) data = ReadBytes(folder + "gamedat.afd");
  }
  bool operator==(const ArchiveFiles& o) const {
    return index == o.index && data == o.data && dataSize == o.dataSize && dataTime.tv_sec == o.dataTime.tv_sec &&
           dataTime.tv_nsec == o.dataTime.tv_nsec;
  }
};

// An entry whose frame or index record claims more than an entry may hold, or that the data file
// cuts short, is refused before anything is allocated or written for it: extraction runs in a child
// that may write no file above 1 MiB and must ask for no block of 1 MiB. The entry is named damaged
// with its file and fault in one line, and the archive is left as it was.
TEST(Extract, EntriesThatClaimTooMuchOrAreCutAreRefusedUnwritten) {
  constexpr uint64_t kMiB = 1 << 20;
  struct Case {
    const char* what;
    std::function<void(const std::string& data)> spoil;
    const char* name;
    const char* fault;
  } cases[] = {
      {"frame declares 300 MiB", [](const std::string& d) { AddEntry(d, "bomb.bin", ZeroFrame(300 * kMiB, true)); },
       "bomb.bin", "its frame claims 314572800 bytes unpacked, more than the 268435456 it may hold"},
      {"frame declares 1000 MiB", [](const std::string& d) { AddEntry(d, "bomb.bin", ZeroFrame(1000 * kMiB, true)); },
       "bomb.bin", "its frame claims 1048576000 bytes unpacked"},
      {"frame records no size", [](const std::string& d) { AddEntry(d, "bomb.bin", ZeroFrame(300 * kMiB, false)); },
       "bomb.bin", "its frame does not record its unpacked size"},
      {"index gives it 300 MiB", [](const std::string& d) { AddEntry(d, "big.bin", {}, 300 * kMiB); }, "big.bin",
       "its index record gives it 314572800 bytes, more than an entry of at most 268435456 bytes unpacked can take"},
      {"last entry cut short",
       [](const std::string& d) {
         EXPECT_EQ(truncate((d + "gamedat.afd").c_str(), static_cast<off_t>(ReadBytes(d + "gamedat.afd").size() - 10)), 0);
       },
       "b.png", "it is cut short: it ends at byte "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempExeFolder dir;
    MakeArchive(dir, {{"a.map", Pattern(25203, 1)}, {"b.png", Pattern(3000, 2)}});
    c.spoil(dir.data());
    const ArchiveFiles before(dir.data());
    const std::string name = c.name;
    ASSERT_TRUE(FinishesWithin(5000, [&name] {
      const rlimit fileSize{kMiB, kMiB};
      signal(SIGXFSZ, SIG_DFL);  // a larger write ends the child
      setrlimit(RLIMIT_FSIZE, &fileSize);
      alloc_count::ResetLargest();
      libarc arc;
      const bool refused = arc.Extract(name).empty();
      arc.Release();
      _exit(refused && alloc_count::Largest() < kMiB ? 0 : 1);
    }));
    ClearDamagedEntries();
    std::vector<std::string> lines;
    SetDebugOutputSink([&lines](const std::string& line) { lines.push_back(line); });
    for (int round = 0; round < 2; ++round) {
      libarc arc;
      EXPECT_EQ(arc.Extract(name), "");
      EXPECT_NE(arc.damage().find(c.fault), std::string::npos) << arc.damage();
      arc.Release();
    }
    SetDebugOutputSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(dir.data() + "gamedat.afd: " + name + " is damaged: " + c.fault, 0), 0u) << lines[0];
    ASSERT_EQ(DamagedEntries().size(), 1u);
    EXPECT_EQ(DamagedEntries()[0].name, name);
    ClearDamagedEntries();
    EXPECT_EQ(FolderEntries(dir.data()), (std::vector<std::string>{"gamedat.afd", "gamedat.afl"}));
    EXPECT_TRUE(ArchiveFiles(dir.data()) == before);
    libarc whole;  // the other entry still reads
    EXPECT_EQ(ReadExtracted(whole, "a.map"), Pattern(25203, 1));
  }
}

// An index larger than any index can be is refused unread: no record of it is taken.
TEST(Extract, AnIndexLargerThanAnIndexCanBeIsRefusedUnread) {
  TempExeFolder dir;
  MakeArchive(dir, {{"a.map", Pattern(100, 1)}});
  Bytes index = ReadBytes(dir.data() + "gamedat.afl");
  const Bytes first = index;
  while (index.size() <= kMaxIndexBytes) index.insert(index.end(), first.begin(), first.end());
  WriteBytes(dir.data() + "gamedat.afl", index);
  EXPECT_EQ(libarc::ArchiveProblem().rfind(dir.data() + "gamedat.afl is too large for an index: it has ", 0), 0u)
      << libarc::ArchiveProblem();
  EXPECT_TRUE(FinishesWithin(3000, [] {
    const uint64_t before = alloc_count::Total();
    alloc_count::ResetLargest();
    libarc arc;
    const bool found = arc.Extract("a.map") != "a.map";
    _exit(!found && alloc_count::Total() - before < 100 && alloc_count::Largest() < (1 << 20) ? 0 : 1);
  }));
}

// An archive without entries is one no reader accepts: the writer refuses it and writes nothing.
TEST(ArchiveWriter, NoFilesIsNoArchive) {
  TempExeFolder dir;
  std::string error;
  EXPECT_FALSE(WriteArchive({}, dir.data() + "gamedat", &error));
  EXPECT_NE(error.find("no files to pack"), std::string::npos) << error;
  EXPECT_EQ(FolderEntries(dir.data()), std::vector<std::string>{});
}

TEST(Extract, AnUnusableIndexIsReadAgainAtTheNextLookup) {
  TempExeFolder dir;
  WriteBytes(dir.data() + "gamedat.afl", {5});
  libarc first;
  EXPECT_FALSE((first.Extract("x.bin"), first.extracted()));
  MakeArchive(dir, {{"x.bin", Pattern(20)}});
  libarc second;
  EXPECT_EQ(ReadExtracted(second, "x.bin"), Pattern(20));
}

}  // namespace

namespace {

// What is wrong with the archive is told with the file's name.
TEST(ArchiveCheck, NamesTheArchiveFileAndItsFault) {
  struct Case {
    const char* what;
    std::function<void(const TempExeFolder&)> spoil;
    const char* file;   // "" when nothing is wrong
    const char* fault;
  } cases[] = {
      {"whole", [](const TempExeFolder&) {}, "", ""},
      {"no index", [](const TempExeFolder& d) { unlink((d.data() + "gamedat.afl").c_str()); }, "gamedat.afl", "is missing"},
      {"no data file", [](const TempExeFolder& d) { unlink((d.data() + "gamedat.afd").c_str()); }, "gamedat.afd",
       "is missing"},
      {"empty index", [](const TempExeFolder& d) { WriteBytes(d.data() + "gamedat.afl", {}); }, "gamedat.afl",
       "is damaged: it holds no entries"},
      {"data file cut inside its last entry (a damaged entry, met when it is read)",
       [](const TempExeFolder& d) {
         Bytes b = ReadBytes(d.data() + "gamedat.afd");
         b.resize(b.size() - 100);
         WriteBytes(d.data() + "gamedat.afd", b);
       },
       "", ""},
      {"data file holding no entry whole",
       [](const TempExeFolder& d) {
         Bytes b = ReadBytes(d.data() + "gamedat.afd");
         b.resize(20);
         WriteBytes(d.data() + "gamedat.afd", b);
       },
       "gamedat.afd", "is truncated"},
      {"index larger than an index can be",
       [](const TempExeFolder& d) { MakeSparseFile(d.data() + "gamedat.afl", kMaxIndexBytes + 1); }, "gamedat.afl",
       "is too large for an index"},
      {"overwritten data file",
       [](const TempExeFolder& d) {
         WriteBytes(d.data() + "gamedat.afd", Pattern(ReadBytes(d.data() + "gamedat.afd").size(), 9));
       },
       "gamedat.afd", "is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempExeFolder dir;
    MakeArchive(dir, {{"rennga_ambient.dds", Pattern(4000, 1)}, {"stage001.map", Pattern(25203, 2)}});
    c.spoil(dir);
    const std::string problem = libarc::ArchiveProblem();
    if (*c.file == '\0') {
      EXPECT_EQ(problem, "");
      continue;
    }
    EXPECT_EQ(problem.rfind(dir.data() + c.file + " " + c.fault, 0), 0u) << problem;
  }
}

}  // namespace
