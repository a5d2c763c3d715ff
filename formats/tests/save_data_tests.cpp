#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "archive/exe_dir.h"
#include "archive/failpoint.h"
#include "formats/record_messages.h"
#include "formats/save_data.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_folder.h"

namespace {

SaveData Patterned(unsigned seed) {
  SaveData r;
  auto bytes = Pattern(kSaveDataSize, seed);
  std::memcpy(r.bytes(), bytes.data(), kSaveDataSize);
  return r;
}

bool Same(const SaveData& a, const SaveData& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(SaveData, DefaultsAndFirstStart) {
  TempExeFolder dir;
  SaveData r = Patterned(9);
  EXPECT_FALSE(LoadSaveData(r, SaveDataLoad::StartUp));
  EXPECT_EQ(r.screenWidth, 1600);
  EXPECT_EQ(r.screenHeight, 900);
  EXPECT_EQ(r.motion, 1);
  EXPECT_EQ(r.effects, 1);
  EXPECT_EQ(r.underwaterSway, 1);
  EXPECT_EQ(r.languageChosen, 0);
  EXPECT_EQ(r.bgmVolumeIndex, 0);
  EXPECT_EQ(StarCountForIndex(r.starAmountIndex), 1000);
  EXPECT_TRUE(WriteSaveData(r));
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"data", "savedata.Marv3data"}));
}

TEST(SaveData, EveryByteSurvivesAWriteAndARead) {
  TempExeFolder dir;
  const SaveData written = Patterned(3);
  ASSERT_TRUE(WriteSaveData(written));
  SaveData read;
  ASSERT_TRUE(LoadSaveData(read, SaveDataLoad::StartUp));
  EXPECT_TRUE(Same(read, written));
  EXPECT_EQ(read.progress, read.bestTime[0]);
  EXPECT_FALSE(Exists(dir.path() + "savedata"));
}

TEST(SaveData, ReReadAndShortOrLeftOverPlainFiles) {
  TempExeFolder dir;
  SaveData r = Patterned(5);
  const SaveData before = r;
  EXPECT_FALSE(LoadSaveData(r, SaveDataLoad::ReRead));  // nothing on disk: memory stands
  EXPECT_TRUE(Same(r, before));

  // A plain file left by an interrupted run, shorter than a record: only its bytes change.
  WriteBytes(dir.path() + "savedata", {1, 0, 0, 0, 2});
  EXPECT_TRUE(LoadSaveData(r, SaveDataLoad::StartUp));
  EXPECT_EQ(r.progress, 1);
  EXPECT_EQ(r.bestTime[1] & 0xff, 2);
  EXPECT_EQ(r.screenWidth, 1600);
  EXPECT_FALSE(Exists(dir.path() + "savedata"));
}

TEST(SaveData, CorrectionsAndClamps) {
  struct Case {
    int width, height, aniso, screenW, screenH;
    int wantW, wantH, wantAniso;
    bool message;
  } cases[] = {
      {1920, 1080, 2, 1920, 1080, 1920, 1080, 2, false},
      {1600, 720, 0, 1920, 1080, 1600, 900, 0, false},  // too low: no message
      {2560, 1440, 0, 1920, 1080, 1600, 900, 0, true},  // larger than the screen
      {0, 0, 0, 1920, 1080, 1600, 900, 0, false},       // impossible sizes
      {-5, 1080, 0, 1920, 1080, 1600, 900, 0, false},
      {1200, 1080, 0, 1920, 1080, 1600, 900, 0, false},
      {1600, 900, 7, 1920, 1080, 1600, 900, 4, false},
      {1600, 900, -3, 1920, 1080, 1600, 900, 0, false},
  };
  for (const Case& c : cases) {
    SaveData r;
    SetSaveDataDefaults(r);
    r.screenWidth = c.width;
    r.screenHeight = c.height;
    r.anisotropyIndex = c.aniso;
    RecordCorrection k = CorrectSaveData(r, c.screenW, c.screenH);
    EXPECT_EQ(r.screenWidth, c.wantW) << c.width << "x" << c.height;
    EXPECT_EQ(r.screenHeight, c.wantH) << c.width << "x" << c.height;
    EXPECT_EQ(r.anisotropyIndex, c.wantAniso);
    EXPECT_EQ(k.sizeMessage, c.message) << c.width << "x" << c.height;
  }
  SaveData r;
  SetSaveDataDefaults(r);
  r.seVolumeIndex = -1;
  r.starAmountIndex = 99;
  r.language = 40;
  EXPECT_EQ(SeVolumeLevel(r), 0);
  EXPECT_EQ(StarCountForIndex(r.starAmountIndex), 1000);
  const int stars[] = {1000, 500, 100, 2500, 5000, 20000, 40000};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(StarCountForIndex(i), stars[i]);
  EXPECT_EQ(StarCountForIndex(7), 1000);
  EXPECT_EQ(StarCountForIndex(-1), 1000);
  EXPECT_EQ(LanguageIndex(r), 1);
  r.language = LANGUAGE_KHMER;
  EXPECT_EQ(LanguageIndex(r), 11);
}

const char* g_crashPoint;

// A crash at any step of a write leaves the old or the new record readable.
TEST(SaveData, WriteIsAtomicAtEveryStep) {
  for (const char* point : {"pack.write", "pack.rename"}) {
    TempExeFolder dir;
    const SaveData oldRecord = Patterned(1), newRecord = Patterned(2);
    ASSERT_TRUE(WriteSaveData(oldRecord));
    g_crashPoint = point;
    pid_t pid = fork();
    if (pid == 0) {
      SetFailPointHandler([](const char* p) {
        if (std::strcmp(p, g_crashPoint) == 0) _exit(0);
        return false;
      });
      WriteSaveData(newRecord);
      _exit(1);  // the crash point was never reached
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << point;
    SaveData read;
    ASSERT_TRUE(LoadSaveData(read, SaveDataLoad::StartUp)) << point;
    EXPECT_TRUE(Same(read, oldRecord) || Same(read, newRecord)) << point;
  }
}

TEST(SaveData, FailedWriteIsReportedAndKeepsTheOldRecord) {
  for (const char* point : {"pack.write", "pack.rename"}) {
    TempExeFolder dir;
    const SaveData oldRecord = Patterned(1);
    ASSERT_TRUE(WriteSaveData(oldRecord));
    g_crashPoint = point;
    SetFailPointHandler([](const char* p) { return std::strcmp(p, g_crashPoint) == 0; });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteSaveData(Patterned(2))) << point;
    std::string err = testing::internal::GetCapturedStderr();
    SetFailPointHandler(nullptr);
    EXPECT_NE(err.find("WriteSaveData: cannot write"), std::string::npos) << point;
    SaveData read;
    ASSERT_TRUE(LoadSaveData(read, SaveDataLoad::StartUp));
    EXPECT_TRUE(Same(read, oldRecord)) << point;
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"data", "savedata.Marv3data"})) << point;
  }
}

}  // namespace

namespace {

// Record files that must not end or hang the start-up: each is read in a child process, which
// must finish in time with the expected record.
TEST(SaveDataHostileFiles, TheStartUpReadEndsWithDefaultsOrThePlainRecord) {
  const SaveData plain = Patterned(21);
  enum Plain { kNoPlain, kPlainRecord, kPlainFifo };
  struct Case {
    const char* what;
    std::function<void(const std::string& packed)> makePacked;
    Plain plainFile;
  } cases[] = {
      {"100 GiB sparse packed record", [](const std::string& p) { MakeSparseFile(p, uint64_t{100} << 30); }, kNoPlain},
      {"100 GiB sparse packed record, plain record", [](const std::string& p) { MakeSparseFile(p, uint64_t{100} << 30); },
       kPlainRecord},
      {"FIFO as packed record", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, kNoPlain},
      {"FIFO as packed and plain record", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, kPlainFifo},
      {"frame claiming 1 GiB", [](const std::string& p) { WriteBytes(p, CorpusFile("record", "claims-1gib.Marv3data")); },
       kPlainRecord},
      {"frame longer than a record",
       [](const std::string& p) { WriteBytes(p, CorpusFile("record", "packed-longer-than-a-record.Marv3data")); }, kNoPlain},
      {"empty packed record", [](const std::string& p) { WriteBytes(p, {}); }, kNoPlain},
  };
  for (const Case& c : cases) {
    TempExeFolder dir;
    c.makePacked(dir.path() + "savedata.Marv3data");
    if (c.plainFile == kPlainRecord) WriteBytes(dir.path() + "savedata", std::vector<uint8_t>(plain.bytes(), plain.bytes() + kSaveDataSize));
    if (c.plainFile == kPlainFifo) mkfifo((dir.path() + "savedata").c_str(), 0644);
    SaveData defaults;
    SetSaveDataDefaults(defaults);
    const SaveData expected = c.plainFile == kPlainRecord ? plain : defaults;
    EXPECT_TRUE(FinishesWithin(5000, [&] {
      SaveData r = Patterned(1);
      const bool read = LoadSaveData(r, SaveDataLoad::StartUp);
      _exit(read == (c.plainFile == kPlainRecord) && Same(r, expected) ? 0 : 1);
    })) << c.what;
  }
}

TEST(SaveDataHostileFiles, CrashedWritersTemporaryFilesAreSweptAtStartUp) {
  TempExeFolder dir;
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string d = std::to_string(dead);
  for (const std::string& name : {"savedata.tmp-" + d, "savedata.Marv3data.tmp-" + d, std::string("savedata.tmp-mine")})
    WriteBytes(dir.path() + name, {1, 2});
  SaveData r;
  LoadSaveData(r, SaveDataLoad::StartUp);
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"data", "savedata.tmp-mine"}));
}

// Peeking reads what the start-up reads and leaves every file as it was.
TEST(SaveDataHostileFiles, PeekingChangesNoFile) {
  const SaveData packed = Patterned(31), plain = Patterned(32);
  const std::vector<uint8_t> plainBytes(plain.bytes(), plain.bytes() + kSaveDataSize);
  struct Case {
    const char* what;
    bool packedFile, plainFile;
  } cases[] = {{"plain only", false, true}, {"packed only", true, false}, {"both", true, true}, {"none", false, false}};
  for (const Case& c : cases) {
    TempExeFolder dir;
    if (c.packedFile) {
      ASSERT_TRUE(WriteSaveData(packed));
    }
    if (c.plainFile) WriteBytes(dir.path() + "savedata", plainBytes);
    const std::vector<std::string> entries = FolderEntries(dir.path());
    const auto packedBytes = ReadBytes(dir.path() + "savedata.Marv3data");
    SaveData peeked = Patterned(1), loaded = Patterned(2);
    const bool found = PeekSaveData(peeked);
    EXPECT_EQ(found, c.packedFile || c.plainFile) << c.what;
    EXPECT_EQ(FolderEntries(dir.path()), entries) << c.what;
    EXPECT_EQ(ReadBytes(dir.path() + "savedata"), c.plainFile ? plainBytes : std::vector<uint8_t>{}) << c.what;
    EXPECT_EQ(ReadBytes(dir.path() + "savedata.Marv3data"), packedBytes) << c.what;
    EXPECT_EQ(LoadSaveData(loaded, SaveDataLoad::StartUp), found) << c.what;
    EXPECT_TRUE(Same(peeked, loaded)) << c.what;
  }
}

}  // namespace

namespace {

// Files of the folder whose names begin with `prefix`.
std::vector<std::string> NamesStarting(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& n : FolderEntries(folder))
    if (n.rfind(prefix, 0) == 0) out.push_back(n);
  return out;
}

const std::string kKeptPrefix = "savedata.Marv3data.damaged-";

// A record that cannot be read is moved aside, under a name of its own, before a write replaces it.
TEST(SaveDataDamaged, AWriteKeepsTheUnreadableRecordAsideAndNamesIt) {
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>& packed)> damage;
  } cases[] = {
      {"truncated", [](const std::vector<uint8_t>& p) { return std::vector<uint8_t>(p.begin(), p.begin() + p.size() / 2); }},
      {"5,000 random bytes", [](const std::vector<uint8_t>&) { return Pattern(5000, 77); }},
      {"frame longer than a record",
       [](const std::vector<uint8_t>&) { return CorpusFile("record", "packed-longer-than-a-record.Marv3data"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempExeFolder dir;
    const std::string packedPath = dir.path() + "savedata.Marv3data";
    SaveData played = Patterned(40);
    played.progress = 60;
    ASSERT_TRUE(WriteSaveData(played));
    const std::vector<uint8_t> damaged = c.damage(ReadBytes(packedPath));
    ASSERT_FALSE(damaged.empty());
    WriteBytes(packedPath, damaged);

    SaveData r = Patterned(1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadSaveData(r, SaveDataLoad::StartUp));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(packedPath), std::string::npos);
    EXPECT_EQ(r.progress, 0);
    EXPECT_EQ(ReadBytes(packedPath), damaged) << "reading changes nothing";

    testing::internal::CaptureStderr();
    ASSERT_TRUE(WriteSaveData(r));
    const std::string err = testing::internal::GetCapturedStderr();
    std::vector<std::string> kept = NamesStarting(dir.path(), kKeptPrefix);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(err.find(dir.path() + kept[0]), std::string::npos) << err;
    EXPECT_EQ(ReadBytes(dir.path() + kept[0]), damaged);
    SaveData back;
    ASSERT_TRUE(LoadSaveData(back, SaveDataLoad::StartUp));
    EXPECT_TRUE(Same(back, r));

    // A later damaged file, in the same second, is kept beside the first.
    WriteBytes(packedPath, Pattern(300, 5));
    ASSERT_TRUE(WriteSaveData(r));
    kept = NamesStarting(dir.path(), kKeptPrefix);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(ReadBytes(dir.path() + kept[0]) == damaged || ReadBytes(dir.path() + kept[1]) == damaged);
    EXPECT_TRUE(ReadBytes(dir.path() + kept[0]) == Pattern(300, 5) || ReadBytes(dir.path() + kept[1]) == Pattern(300, 5));

    // A readable or a missing record is written over as always.
    ASSERT_TRUE(WriteSaveData(played));
    unlink(packedPath.c_str());
    ASSERT_TRUE(WriteSaveData(played));
    EXPECT_EQ(NamesStarting(dir.path(), kKeptPrefix).size(), 2u);
  }
}

TEST(SaveDataDamaged, NothingIsWrittenWhenTheRecordCannotBeKeptAside) {
  TempExeFolder dir;
  const std::vector<uint8_t> damaged = Pattern(5000, 3);
  WriteBytes(dir.path() + "savedata.Marv3data", damaged);
  SetFailPointHandler([](const char* p) { return std::strcmp(p, "keep.rename") == 0; });
  testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteSaveData(Patterned(2)));
  const std::string err = testing::internal::GetCapturedStderr();
  SetFailPointHandler(nullptr);
  EXPECT_NE(err.find("cannot be kept aside"), std::string::npos) << err;
  EXPECT_EQ(ReadBytes(dir.path() + "savedata.Marv3data"), damaged);
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"data", "savedata.Marv3data"}));

  // Moving it aside at start-up says so once, and tells the caller it stays. A plain record left
  // by an interrupted write is read and kept: nothing can replace it while the packed one stays.
  const SaveData plain = Patterned(9);
  WriteBytes(dir.path() + "savedata", std::vector<uint8_t>(plain.bytes(), plain.bytes() + kSaveDataSize));
  SetFailPointHandler([](const char* p) { return std::strcmp(p, "keep.rename") == 0; });
  testing::internal::CaptureStderr();
  SaveData r;
  bool unreadable = false, leftInPlace = false;
  EXPECT_TRUE(LoadSaveData(r, SaveDataLoad::StartUp, &unreadable));
  EXPECT_TRUE(unreadable);
  EXPECT_EQ(KeepDamagedRecordAside(&leftInPlace), "");
  EXPECT_TRUE(leftInPlace);
  const std::string said = testing::internal::GetCapturedStderr();
  SetFailPointHandler(nullptr);
  EXPECT_TRUE(Same(r, plain));
  EXPECT_EQ(said, "KeepDamagedRecordAside: " + dir.path() +
                      "savedata.Marv3data cannot be read and cannot be kept aside; it is left as it is\n");
  EXPECT_EQ(ReadBytes(dir.path() + "savedata"), std::vector<uint8_t>(plain.bytes(), plain.bytes() + kSaveDataSize));
  EXPECT_EQ(ReadBytes(dir.path() + "savedata.Marv3data"), damaged);

  // Once it can be moved, the start-up takes it aside; a readable record is not touched.
  std::string kept = KeepDamagedRecordAside(&leftInPlace);
  EXPECT_NE(kept, "");
  EXPECT_FALSE(leftInPlace);
  EXPECT_EQ(ReadBytes(kept), damaged);
  ASSERT_TRUE(WriteSaveData(r));
  EXPECT_EQ(KeepDamagedRecordAside(&leftInPlace), "");
  EXPECT_FALSE(leftInPlace);
}

// A folder the player may read but not write still gives its record.
TEST(SaveData, ARecordIsReadFromAFolderThatCannotBeWritten) {
  TempExeFolder dir;
  SaveData played = Patterned(8);
  played.progress = 60;
  ASSERT_TRUE(WriteSaveData(played));
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const bool sameRecord = FinishesWithin(20000, [&] {
    if (!DropFileAccessCapabilities()) _exit(2);
    SaveData r;
    const bool read = LoadSaveData(r, SaveDataLoad::StartUp);
    _exit(read && Same(r, played) && !WriteSaveData(r) ? 0 : 1);
  });
  chmod(dir.path().c_str(), 0755);
  EXPECT_TRUE(sameRecord);
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"data", "savedata.Marv3data"}));
}

// The game's writes keep the file's entries of the home-made stage; a whole write sets them.
TEST(SaveData, TheGamesWritesKeepTheHomeMadeEntriesOfTheFile) {
  struct Case {
    const char* what;
    bool fileThere;
    SaveDataWrite how;
    int32_t wantTime, wantSteps, wantWorld;
  } cases[] = {
      {"game write", true, SaveDataWrite::KeepHomeMadeEntries, 4321, 17, 3},
      {"game write, no file yet", false, SaveDataWrite::KeepHomeMadeEntries, 0, 0, 0},
      {"whole write", true, SaveDataWrite::Whole, 900, 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempExeFolder dir;
    SaveData r;
    SetSaveDataDefaults(r);
    r.bestTime[kHomeMadeStage] = 4321;
    r.bestSteps[kHomeMadeStage] = 17;
    r.stageWorld[kHomeMadeStage] = 3;
    if (c.fileThere) {
      ASSERT_TRUE(WriteSaveData(r));
    }
    r.bestTime[kHomeMadeStage] = 900;  // the home-made stage played and cleared
    r.bestSteps[kHomeMadeStage] = 5;
    r.stageWorld[kHomeMadeStage] = 6;
    r.progress = 12;
    r.bgmVolumeIndex = 4;
    ASSERT_TRUE(WriteSaveData(r, c.how));
    SaveData back;
    ASSERT_TRUE(LoadSaveData(back, SaveDataLoad::StartUp));
    EXPECT_EQ(back.bestTime[kHomeMadeStage], c.wantTime);
    EXPECT_EQ(back.bestSteps[kHomeMadeStage], c.wantSteps);
    EXPECT_EQ(back.stageWorld[kHomeMadeStage], c.wantWorld);
    EXPECT_EQ(back.progress, 12);
    EXPECT_EQ(back.bgmVolumeIndex, 4);
  }
}

}  // namespace

namespace {

std::string LinkTarget(const std::string& link) {
  char buf[512];
  const ssize_t n = readlink(link.c_str(), buf, sizeof buf);
  return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}

int ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

SaveData WithProgress(int32_t progress) {
  SaveData r = Patterned(50);
  r.progress = progress;
  return r;
}

// A record kept elsewhere and linked into the game's folder stays linked: each write gives the
// file the link leads to the new record (keeping its permission bits), and a damaged one is kept
// aside beside that file.
TEST(SaveDataFiles, AWriteThroughALinkKeepsTheLinkAndGivesItsTargetTheRecord) {
  struct Case {
    const char* what;
    const char* link;  // what the game folder's link holds
    const char* hop;   // a link of the store leading on to its record, or none
    bool damaged;      // the store's record cannot be read when the second write comes
  } cases[] = {
      {"a record", "../store/savedata.Marv3data", nullptr, false},
      {"a chain of two links", "../store/first", "first", false},
      {"a damaged record", "../store/savedata.Marv3data", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempExeFolder dir;
    const std::string store = dir.path() + "store/", game = dir.path() + "game/";
    ASSERT_EQ(mkdir(store.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(game.c_str(), 0755), 0);
    SetExeDirectoryOverride(game);
    const std::string target = store + "savedata.Marv3data", link = game + "savedata.Marv3data";
    ASSERT_EQ(symlink(c.link, link.c_str()), 0);
    if (c.hop != nullptr) {
      ASSERT_EQ(symlink("savedata.Marv3data", (store + c.hop).c_str()), 0);
    }

    // A link to nothing yet: the first write creates the file it names.
    ASSERT_TRUE(WriteSaveData(WithProgress(5)));
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    const std::vector<uint8_t> damaged = Pattern(5000, 44);
    if (c.damaged) WriteBytes(target, damaged);

    testing::internal::CaptureStderr();
    std::string why;
    EXPECT_TRUE(WriteSaveData(WithProgress(9), SaveDataWrite::Whole, &why)) << why;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(LinkTarget(link), c.link);
    EXPECT_EQ(FolderEntries(game), std::vector<std::string>{"savedata.Marv3data"});
    if (!c.damaged) {
      EXPECT_EQ(ModeOf(target), 0600);
    }
    SaveData back;
    ASSERT_TRUE(LoadSaveData(back, SaveDataLoad::StartUp));
    EXPECT_EQ(back.progress, 9);
    SetExeDirectoryOverride(store);
    ASSERT_TRUE(LoadSaveData(back, SaveDataLoad::StartUp));
    EXPECT_EQ(back.progress, 9);  // the store's file holds it
    std::vector<std::string> kept = NamesStarting(store, kKeptPrefix);
    ASSERT_EQ(kept.size(), c.damaged ? 1u : 0u);
    if (c.damaged) {
      EXPECT_EQ(ReadBytes(store + kept[0]), damaged);
    }
  }
}

// A record without write permission is the player's to keep: no write replaces it, not even one
// the folder would allow; it is still read.
TEST(SaveDataFiles, AReadOnlyRecordIsReadButNotWritten) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "through a link" : "in the folder");
    TempExeFolder dir;
    const std::string record = dir.path() + "savedata.Marv3data";
    ASSERT_TRUE(WriteSaveData(WithProgress(5)));
    std::string file = record;
    if (linked) {
      file = dir.data() + "kept.Marv3data";
      ASSERT_EQ(rename(record.c_str(), file.c_str()), 0);
      ASSERT_EQ(symlink("data/kept.Marv3data", record.c_str()), 0);
    }
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    const std::vector<uint8_t> before = ReadBytes(file);
    testing::internal::CaptureStderr();
    std::string why;
    EXPECT_FALSE(WriteSaveData(WithProgress(9), SaveDataWrite::Whole, &why));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(why, "it is read-only");
    EXPECT_EQ(said, "WriteSaveData: cannot write " + record + ": it is read-only\n");
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(ModeOf(file), 0444);
    SaveData back;
    ASSERT_TRUE(LoadSaveData(back, SaveDataLoad::StartUp));
    EXPECT_EQ(back.progress, 5);
  }
}

// A plain "savedata" left by an interrupted write is gone once the record is written; a link of
// that name goes, and the file it leads to is left alone.
TEST(SaveDataFiles, ALeftOverPlainRecordGoesAndALinkOfItsNameLeadsNowhere) {
  TempExeFolder dir;
  const std::vector<uint8_t> elsewhere = Pattern(100, 3);
  WriteBytes(dir.data() + "other", elsewhere);
  ASSERT_EQ(symlink("data/other", (dir.path() + "savedata").c_str()), 0);
  ASSERT_TRUE(WriteSaveData(WithProgress(4)));
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"data", "savedata.Marv3data"}));
  EXPECT_EQ(ReadBytes(dir.data() + "other"), elsewhere);
  WriteBytes(dir.path() + "savedata", Pattern(kSaveDataSize, 8));
  ASSERT_TRUE(WriteSaveData(WithProgress(6)));
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"data", "savedata.Marv3data"}));
}

// The game's writes tell the player when the record cannot be saved: once for a run of failures,
// again after a write has succeeded, never after the window that said nothing will be saved.
TEST(SaveDataFiles, TheGamesWritesTellOnceUntilAWriteSucceeds) {
  TempExeFolder dir;
  const std::string record = dir.path() + "savedata.Marv3data";
  ForgetRecordWriteFailures();
  std::vector<std::string> told;
  auto write = [&] { return WriteGameRecord(WithProgress(7), [&](const std::string& t) { told.push_back(t); }); };
  ASSERT_TRUE(write());
  ASSERT_EQ(chmod(record.c_str(), 0444), 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(write());
  EXPECT_FALSE(write());
  EXPECT_FALSE(write());
  ASSERT_EQ(told.size(), 1u);
  SaveData japanese = WithProgress(7);
  japanese.languageChosen = 1;
  japanese.language = LANGUAGE_JAPANESE;
  EXPECT_EQ(told[0], RecordNotSavedMessage(-1, record, "it is read-only"));  // no language chosen yet
  EXPECT_NE(told[0].find("could not be saved.\r\n\r\n" + record + ": it is read-only"), std::string::npos) << told[0];
  ASSERT_EQ(chmod(record.c_str(), 0644), 0);
  EXPECT_TRUE(write());
  ASSERT_EQ(chmod(record.c_str(), 0444), 0);
  EXPECT_FALSE(WriteGameRecord(japanese, [&](const std::string& t) { told.push_back(t); }));
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1], RecordNotSavedMessage(LANGUAGE_JAPANESE, record, "it is read-only"));
  ForgetRecordWriteFailures();  // a new run
  EXPECT_FALSE(write());
  EXPECT_EQ(told.size(), 3u);

  // A damaged record that cannot be kept aside: its window says nothing will be saved, and the
  // writes that fail after it say nothing more.
  ASSERT_EQ(chmod(record.c_str(), 0644), 0);
  WriteBytes(record, Pattern(5000, 2));
  ForgetRecordWriteFailures();
  SetFailPointHandler([](const char* p) { return std::strcmp(p, "keep.rename") == 0; });
  EXPECT_EQ(KeepDamagedRecordAsideMessage(LANGUAGE_ENGLISH), RecordLeftInPlaceMessage(LANGUAGE_ENGLISH, record));
  EXPECT_FALSE(write());
  SetFailPointHandler(nullptr);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(told.size(), 3u);
}

}  // namespace
