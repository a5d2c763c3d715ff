#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "archive/archive_writer.h"
#include "archive/libarc.h"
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
  return got.empty() ? Bytes{} : ReadBytes(CurrentFolder() + got);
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
  EXPECT_EQ(back.Extract("backwards.bin"), "backwards.bin");
  EXPECT_EQ(past.Extract("past.bin"), "past.bin");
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
      {"truncated data file",
       [](const TempExeFolder& d) {
         Bytes b = ReadBytes(d.data() + "gamedat.afd");
         b.resize(b.size() - 100);
         WriteBytes(d.data() + "gamedat.afd", b);
       },
       "gamedat.afd", "is truncated"},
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
