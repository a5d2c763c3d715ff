// The start-up sequence with a scripted desktop and game window: the record's corrections, the
// start-screen loop and its launches, the lock and the outer loop.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "archive/exe_dir.h"
#include "formats/save_data.h"  // kLanguageCount, Language
#include "game/damaged_texts.h"
#include "game/marrowvale3_app.h"
#include "sound/bgm_stream.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kEsc = -1;  // the language dialog closed without a choice

// Records every call in `log` and answers from its script.
struct FakeShell : StartupShell {
  std::vector<std::string> log;
  bool avx = true;
  ScreenSize screen{1920, 1080};
  std::deque<StartChoice> choices;      // START_EXIT_GAME once they run out
  std::deque<int> languagePicks;        // kEsc once they run out
  std::vector<int> startScreenLanguages;
  std::vector<SaveData> startScreenRecords;
  std::function<bool(const std::string&, bool)> onStart = [](const std::string&, bool) { return true; };
  bool openResult = true;

  bool CpuHasAvx() override { return avx; }
  ScreenSize PrimaryScreenSize() override { return screen; }
  void ShowMessage(const std::string& text) override { log.push_back("message " + text); }
  void ShowLanguageDialog(SaveData& record) override {
    log.push_back("language dialog");
    int pick = kEsc;
    if (!languagePicks.empty()) {
      pick = languagePicks.front();
      languagePicks.pop_front();
    }
    if (pick != kEsc) record.language = static_cast<uint16_t>(pick);
  }
  StartChoice ShowStartScreen(const SaveData& record) override {
    log.push_back("start screen");
    startScreenLanguages.push_back(record.language);
    startScreenRecords.push_back(record);
    if (choices.empty()) return START_EXIT_GAME;
    StartChoice c = choices.front();
    choices.pop_front();
    return c;
  }
  bool StartProgram(const std::string& path, bool wait) override {
    log.push_back((wait ? "run " : "start ") + path);
    return onStart(path, wait);
  }
  bool OpenDocument(const std::string& path, std::string& why) override {
    log.push_back("open " + path);
    why = openResult ? "" : "no application to open it was found";
    return openResult;
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> m;
    for (const std::string& e : log)
      if (e.rfind("message ", 0) == 0) m.push_back(e.substr(8));
    return m;
  }
};

struct FakeFrame : GameFrame {
  std::vector<std::string>& log;
  std::deque<int32_t> stages;  // stage number after each attempt
  bool createOk = true, initOk = true;
  int closeAfterAttempts = -1;  // the window is closed during this attempt
  int32_t stage = 1;
  int attempts = 0;
  bool window = false;
  std::function<void()> duringPlay;

  explicit FakeFrame(std::vector<std::string>& l) : log(l) {}
  bool CreateGameWindow(const std::string& title) override {
    log.push_back("create " + title);
    window = createOk;
    return createOk;
  }
  void ShowGameWindow() override { log.push_back("show"); }
  bool InitGame() override {
    log.push_back("init");
    return initOk;
  }
  bool HasMainWindow() const override { return window; }
  int32_t StageNumber() const override { return stage; }
  void PlayStage() override {
    log.push_back("play " + std::to_string(stage));
    if (duringPlay) duringPlay();
    if (++attempts == closeAfterAttempts) window = false;
    stage = stages.empty() ? -1 : stages.front();
    if (!stages.empty()) stages.pop_front();
  }
  void ReleaseRenderer() override { log.push_back("release"); }
};

// Runs `body` in a child process and returns its exit code.
int InChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What another process finds when it tries the instance lock, as its exit code.
constexpr int kLockFree = 10, kLockHeld = 11, kLockFailed = 12;
int LockStateSeenByOthers() {
  return InChild([] {
    InstanceLock lock;
    switch (lock.Acquire()) {
      case InstanceLockResult::Acquired: return kLockFree;
      case InstanceLockResult::HeldByOther: return kLockHeld;
      default: return kLockFailed;
    }
  });
}

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/marv3-startlock-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    lockDir_ = tmpl;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    oldRuntime_ = old != nullptr ? std::string("=") + old : "";
    setenv("XDG_RUNTIME_DIR", lockDir_.c_str(), 1);
  }
  void TearDown() override {
    if (oldRuntime_.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str() + 1, 1);
    std::error_code ec;
    std::filesystem::remove_all(lockDir_, ec);
  }

  // A stored record that has chosen its language.
  static SaveData Stored(int language = 1) {
    SaveData r;
    SetSaveDataDefaults(r);
    r.languageChosen = 1;
    r.language = static_cast<uint16_t>(language);
    return r;
  }
  static SaveData OnDisk() {
    SaveData r;
    SetSaveDataDefaults(r);
    r.language = 999;
    EXPECT_TRUE(LoadSaveData(r, SaveDataLoad::ReRead));
    return r;
  }

  // Runs the start-up; the frame factory hands out `frame` (nullptr: none is expected).
  int Run(FakeShell& shell, std::unique_ptr<FakeFrame> frame = nullptr) {
    bool made = false;
    CMarrowvale3App app(shell, [&](SaveData&) -> std::unique_ptr<GameFrame> {
      made = true;
      EXPECT_NE(frame, nullptr) << "the game window was not expected";
      return std::move(frame);
    });
    EXPECT_FALSE(app.InitInstance());
    record_ = app.record();
    framesMade_ = made;
    return app.exitCode();
  }

  TempExeFolder exe_;
  std::string lockDir_, oldRuntime_;
  SaveData record_{};
  bool framesMade_ = false;
};

TEST_F(Startup, WithoutAvxOnlyTheMessageAppears) {
  FakeShell shell;
  shell.avx = false;
  EXPECT_EQ(Run(shell), 1);
  EXPECT_EQ(shell.log, std::vector<std::string>{std::string("message ") + kNoAvxMessage});
  EXPECT_TRUE(FolderEntries(exe_.path()) == std::vector<std::string>{"data"});
}

TEST_F(Startup, RecordCorrectionsAtStart) {
  struct Case {
    const char* what;
    bool stored;
    uint16_t chosen, language;
    int width, height, aniso;
    int pick;  // language dialog
    int wantLanguage, wantWidth, wantHeight, wantAniso;
    int messageLanguage;  // -1: no message
  } cases[] = {
      {"first start, English", false, 0, 0, 0, 0, 0, 1, 1, 1600, 900, 0, -1},
      {"first start, Esc keeps Japanese", false, 0, 0, 0, 0, 0, kEsc, 0, 1600, 900, 0, -1},
      {"asked again unless chosen is 1", true, 2, 3, 1920, 1080, 0, 5, 5, 1920, 1080, 0, -1},
      {"fits the screen", true, 1, 1, 1920, 1080, 4, kEsc, 1, 1920, 1080, 4, -1},
      {"too low", true, 1, 1, 1600, 720, 0, kEsc, 1, 1600, 900, 0, -1},
      {"zero size", true, 1, 1, 0, 0, 0, kEsc, 1, 1600, 900, 0, -1},
      {"negative width", true, 1, 2, -1920, 1080, 0, kEsc, 2, 1600, 900, 0, -1},
      {"larger than the screen", true, 1, 3, 2560, 1440, 0, kEsc, 3, 1600, 900, 0, 3},
      {"message in the language just chosen", true, 0, 0, 2560, 1440, 0, 4, 4, 1600, 900, 0, 4},
      {"language 12: no message", true, 1, 12, 2560, 1440, 0, kEsc, 12, 1600, 900, 0, -1},
      {"filtering above x16", true, 1, 1, 1920, 1080, 7, kEsc, 1, 1920, 1080, 4, -1},
      {"negative filtering", true, 1, 1, 1920, 1080, -2, kEsc, 1, 1920, 1080, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempExeFolder exe;
    SaveData stored = Stored(c.language);
    stored.languageChosen = c.chosen;
    stored.screenWidth = c.width;
    stored.screenHeight = c.height;
    stored.anisotropyIndex = c.aniso;
    stored.hiResBgm = 1;
    stored.reserved[100] = 0x5a;
    if (c.stored) {
      ASSERT_TRUE(WriteSaveData(stored));
    }
    FakeShell shell;
    if (c.pick != kEsc) shell.languagePicks.push_back(c.pick);
    BgmStream.hiResMode = 0;
    g_stageCount = 0;
    EXPECT_EQ(Run(shell), 0);

    std::vector<std::string> want;
    if (c.chosen != 1) want.push_back("language dialog");
    if (c.messageLanguage >= 0) want.push_back(std::string("message ") + ScreenSizeMessage(c.messageLanguage));
    want.push_back("start screen");
    EXPECT_EQ(shell.log, want);
    EXPECT_EQ(shell.startScreenLanguages, std::vector<int>{c.wantLanguage});

    // What start-up wrote is what it uses.
    EXPECT_FALSE(Exists(exe.path() + "savedata"));
    SaveData disk = OnDisk();
    EXPECT_EQ(0, std::memcmp(disk.bytes(), record_.bytes(), kSaveDataSize));
    EXPECT_EQ(disk.languageChosen, 1);
    EXPECT_EQ(disk.language, c.wantLanguage);
    EXPECT_EQ(disk.screenWidth, c.wantWidth);
    EXPECT_EQ(disk.screenHeight, c.wantHeight);
    EXPECT_EQ(disk.anisotropyIndex, c.wantAniso);
    if (c.stored) {
      EXPECT_EQ(disk.reserved[100], 0x5a);
      EXPECT_EQ(BgmStream.hiResMode.load(), 1);
    } else {  // the game's defaults
      EXPECT_EQ(disk.motion, 1);
      EXPECT_EQ(disk.effects, 1);
      EXPECT_EQ(disk.underwaterSway, 1);
      EXPECT_EQ(disk.bgmVolumeIndex, 0);
      EXPECT_EQ(disk.starAmountIndex, 0);
    }
    EXPECT_EQ(g_stageCount, 110);
  }
}

TEST_F(Startup, SettingsToolIsWaitedForAndTheRecordReadAgain) {
  ASSERT_TRUE(WriteSaveData(Stored(1)));
  FakeShell shell;
  shell.choices = {START_OPEN_SETTINGS, START_OPEN_SETTINGS, START_OPEN_SETTINGS, START_OPEN_SETTINGS};
  int round = 0;
  shell.onStart = [&](const std::string& path, bool wait) {
    EXPECT_EQ(path, exe_.path() + "Marrowvale3_multi_setting_設定.exe");
    EXPECT_TRUE(wait);
    EXPECT_EQ(LockStateSeenByOthers(), kLockFree) << "the start screen holds no lock";
    SaveData tool = Stored(3);
    switch (++round) {
      case 1:  // the tool saves a new language, the high-resolution music and an impossible size
        tool.hiResBgm = 1;
        tool.screenWidth = 0;
        tool.screenHeight = 0;
        tool.anisotropyIndex = 9;
        break;
      case 2:  // a size beyond the screen, the music back to normal
        EXPECT_EQ(BgmStream.hiResMode.load(), 1) << "the music setting saved by the tool applies";
        tool.screenWidth = 2560;
        tool.screenHeight = 1440;
        break;
      case 3:  // a record the game would not use: no language chosen
        tool.languageChosen = 0;
        tool.language = LANGUAGE_SPANISH;
        break;
      default:  // the tool could not be started
        return false;
    }
    EXPECT_TRUE(WriteSaveData(tool));
    return true;
  };
  BgmStream.hiResMode = 0;
  EXPECT_EQ(Run(shell), 0);
  EXPECT_EQ(shell.startScreenLanguages, (std::vector<int>{1, 3, 3, 6, 6}));
  EXPECT_EQ(BgmStream.hiResMode.load(), 0);
  EXPECT_EQ(shell.Messages(), std::vector<std::string>{ScreenSizeMessage(3)});
  for (const SaveData& seen : shell.startScreenRecords) {  // every record the game went on with
    EXPECT_EQ(seen.screenWidth, 1600);
    EXPECT_EQ(seen.screenHeight, 900);
  }
  EXPECT_EQ(shell.startScreenRecords[1].anisotropyIndex, 4);
  EXPECT_FALSE(framesMade_);
  EXPECT_EQ(std::count(shell.log.begin(), shell.log.end(), "language dialog"), 0)
      << "the language question belongs to the start only";
}

TEST_F(Startup, ManualAndStageEditorByLanguageEndTheGame) {
  const std::string english = "Marrowvale3_English_map_tool.exe";
  struct Case {
    int language;
    const char* manual;  // nullptr: nothing is opened or started
    std::string editor;
  } cases[] = {
      {0, "manual_日本語版.pdf", "Marrowvale3オリジナル簡易マップツール.exe"},
      {1, "manual_english.pdf", english},
      {4, "manual_française.pdf", english},
      {6, "manual_française.pdf", english},  // Spanish shares the French manual
      {8, "manual_لغة عربية.pdf", english},
      {10, "manual_မြန်မာဘာသာ.pdf", english},
      {11, "manual_ខ្មែរ.pdf", english},
      {12, nullptr, ""},
  };
  for (const Case& c : cases) {
    for (bool launchWorks : {true, false}) {
      SCOPED_TRACE(std::to_string(c.language) + (launchWorks ? "" : ", launch fails"));
      ASSERT_TRUE(WriteSaveData(Stored(c.language)));
      FakeShell manual;
      manual.choices = {START_OPEN_MANUAL};
      manual.openResult = launchWorks;
      EXPECT_EQ(Run(manual), 0);
      std::vector<std::string> want{"start screen"};
      if (c.manual != nullptr) want.push_back("open " + exe_.path() + c.manual);
      // A manual that cannot be opened is said, with the reason, before the game ends.
      if (c.manual != nullptr && !launchWorks)
        want.push_back(std::string("message ") + kManualOpenFailedMessage + exe_.path() + c.manual +
                       "\r\nno application to open it was found");
      EXPECT_EQ(manual.log, want);

      FakeShell editor;
      editor.choices = {START_OPEN_MAP_TOOL};
      editor.onStart = [&](const std::string&, bool) { return launchWorks; };
      EXPECT_EQ(Run(editor), 0);
      want = {"start screen"};
      if (c.manual != nullptr) want.push_back("start " + exe_.path() + c.editor);
      EXPECT_EQ(editor.log, want);
      EXPECT_FALSE(framesMade_);
    }
  }
}

TEST_F(Startup, LanguageChangeIsWrittenAndShownAtOnce) {
  ASSERT_TRUE(WriteSaveData(Stored(1)));
  FakeShell shell;
  shell.choices = {START_CHANGE_LANGUAGE, START_CHANGE_LANGUAGE};
  shell.languagePicks = {9, kEsc};
  EXPECT_EQ(Run(shell), 0);
  EXPECT_EQ(shell.startScreenLanguages, (std::vector<int>{1, 9, 9}));
  EXPECT_EQ(OnDisk().language, 9);
}

TEST_F(Startup, PlayHoldsTheLockAndPlaysUntilTheStageNumberIsMinusOne) {
  const std::string create = std::string("create ") + kGameWindowTitle;
  struct Case {
    const char* what;
    bool createOk, initOk;
    int closeAfterAttempts;
    std::vector<std::string> want;
    int exitCode;
  } cases[] = {
      {"retry, next stage, leave", true, true, -1,
       {"start screen", create, "show", "init", "play 1", "play 1", "play 2", "release"}, 0},
      {"window closed", true, true, 2, {"start screen", create, "show", "init", "play 1", "play 1", "release"}, 0},
      {"no window", false, true, -1, {"start screen", create, "release"}, 1},
      {"start-up load fails", true, false, -1, {"start screen", create, "show", "init", "release"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteSaveData(Stored(1)));
    FakeShell shell;
    shell.choices = {START_PLAY};
    auto frame = std::make_unique<FakeFrame>(shell.log);
    frame->stages = {1, 2, -1};
    frame->createOk = c.createOk;
    frame->initOk = c.initOk;
    frame->closeAfterAttempts = c.closeAfterAttempts;
    int lockDuringPlay = 0;
    frame->duringPlay = [&] { lockDuringPlay = LockStateSeenByOthers(); };
    EXPECT_EQ(Run(shell, std::move(frame)), c.exitCode);
    EXPECT_EQ(shell.log, c.want);
    if (c.createOk && c.initOk) {
      EXPECT_EQ(lockDuringPlay, kLockHeld);
    }
    EXPECT_EQ(LockStateSeenByOthers(), kLockFree) << "the lock ends with the program";
  }
}

TEST_F(Startup, LockHeldByAnotherProcess) {
  ASSERT_TRUE(WriteSaveData(Stored(1)));
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t holder = fork();
  if (holder == 0) {  // holds the lock until the test closes `release`
    close(ready[0]);
    close(release[1]);
    InstanceLock lock;
    char ok = lock.Acquire() == InstanceLockResult::Acquired ? 1 : 0;
    if (write(ready[1], &ok, 1) != 1) _exit(2);
    char c;
    while (read(release[0], &c, 1) > 0) {
    }
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1);

  FakeShell shell;
  shell.choices = {START_PLAY};
  EXPECT_EQ(Run(shell), 0);
  EXPECT_EQ(shell.log, (std::vector<std::string>{"start screen", std::string("message ") + kInstanceLockMessage}));
  EXPECT_FALSE(framesMade_);

  close(release[1]);
  close(ready[0]);
  int status = 0;
  waitpid(holder, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// No lock file can be made: the game ends with -1, but says why (the path and the reason).
TEST_F(Startup, NoLockFileEndsWithMinusOneAndSaysWhy) {
  ASSERT_TRUE(WriteSaveData(Stored(1)));
  // No runtime folder, and the private lock folder's name taken by a plain file.
  unsetenv("XDG_RUNTIME_DIR");
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string savedTmp = oldTmp != nullptr ? oldTmp : "";
  setenv("TMPDIR", lockDir_.c_str(), 1);
  WriteBytes(lockDir_ + "/Marrowvale3-" + std::to_string(getuid()), {1});
  FakeShell shell;
  shell.choices = {START_PLAY};
  EXPECT_EQ(Run(shell), -1);
  ASSERT_EQ(shell.log.size(), 2u);
  EXPECT_EQ(shell.log[0], "start screen");
  EXPECT_EQ(shell.log[1], std::string("message ") + kLockFailedMessage + lockDir_ + "/Marrowvale3-" +
                              std::to_string(getuid()) + ": not a folder");
  EXPECT_FALSE(framesMade_);
  if (oldTmp != nullptr) setenv("TMPDIR", savedTmp.c_str(), 1);
  else unsetenv("TMPDIR");
}

// A record that cannot be read starts the game as a first start; its bytes are kept aside at
// once, and a window names the copy (in Japanese and English: the language is not known yet)
// before the language question.
TEST_F(Startup, ADamagedRecordIsKeptAsideAndNamedBeforeTheLanguageQuestion) {
  SaveData played = Stored(1);
  played.progress = 60;
  ASSERT_TRUE(WriteSaveData(played));
  const std::string packed = exe_.path() + "savedata.Marv3data";
  std::vector<uint8_t> damaged = ReadBytes(packed);
  damaged.resize(damaged.size() / 2);
  WriteBytes(packed, damaged);
  FakeShell shell;
  shell.languagePicks = {4};
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run(shell), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  std::vector<std::string> kept;
  for (const std::string& n : FolderEntries(exe_.path()))
    if (n.rfind("savedata.Marv3data.damaged-", 0) == 0) kept.push_back(n);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadBytes(exe_.path() + kept[0]), damaged);
  const std::string message = DamagedRecordMessage(-1, exe_.path() + kept[0]);
  EXPECT_EQ(shell.log, (std::vector<std::string>{"message " + message, "language dialog", "start screen"}));
  EXPECT_NE(message.find("進行状況"), std::string::npos);
  EXPECT_NE(message.find("could not be read. The file is kept unchanged as " + exe_.path() + kept[0]),
            std::string::npos);
  EXPECT_EQ(OnDisk().language, 4);
  // stderr says it once: what could not be read and where its bytes are.
  EXPECT_EQ(err.find(packed), err.rfind(packed + " could not be read; its bytes are kept in " + exe_.path() + kept[0]))
      << err;

  // The next start reads the new record: no window, no question.
  FakeShell again;
  EXPECT_EQ(Run(again), 0);
  EXPECT_EQ(again.log, std::vector<std::string>{"start screen"});
}

// A plain record left by an interrupted write gives the player's record and language: the window
// speaks that language, then English, and no question follows.
TEST_F(Startup, ADamagedRecordBesideALeftOverPlainOneIsNamedInTheRecordsLanguage) {
  SaveData played = Stored(4);
  played.progress = 60;
  WriteBytes(exe_.path() + "savedata", std::vector<uint8_t>(played.bytes(), played.bytes() + kSaveDataSize));
  WriteBytes(exe_.path() + "savedata.Marv3data", Pattern(300, 8));
  FakeShell shell;
  EXPECT_EQ(Run(shell), 0);
  std::vector<std::string> kept;
  for (const std::string& n : FolderEntries(exe_.path()))
    if (n.rfind("savedata.Marv3data.damaged-", 0) == 0) kept.push_back(n);
  ASSERT_EQ(kept.size(), 1u);
  const std::string message = DamagedRecordMessage(4, exe_.path() + kept[0]);
  EXPECT_EQ(shell.log, (std::vector<std::string>{"message " + message, "start screen"}));
  EXPECT_EQ(message.rfind("L'enregistrement", 0), 0u);
  EXPECT_NE(message.find("The file is kept unchanged"), std::string::npos);
  EXPECT_EQ(OnDisk().progress, 60);
}

// When the damaged record cannot be moved aside (a folder that cannot be written), it is left as
// it is, nothing is written over it, and a window says so before the language question.
TEST_F(Startup, ADamagedRecordThatCannotBeMovedIsLeftAsItIsAndThePlayerIsTold) {
  const std::string packed = exe_.path() + "savedata.Marv3data";
  WriteBytes(packed, Pattern(300, 8));
  const std::vector<std::string> entries = FolderEntries(exe_.path());
  const std::string message = RecordLeftInPlaceMessage(-1, packed);
  ASSERT_EQ(chmod(exe_.path().c_str(), 0555), 0);
  const int code = InChild([&] {
    if (!DropFileAccessCapabilities()) return 2;
    FakeShell shell;
    shell.languagePicks = {4};
    testing::internal::CaptureStderr();
    Run(shell);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::vector<std::string> want = {"message " + message, "language dialog", "start screen"};
    const std::string keep = "KeepDamagedRecordAside: " + packed + " cannot be read and cannot be kept aside";
    const bool saidOnce = err.find(keep) != std::string::npos && err.find(keep) == err.rfind(keep) &&
                          err.find("LoadSaveData") == std::string::npos;
    if (shell.log != want || !saidOnce) {
      for (const std::string& line : shell.log) std::fprintf(stderr, "log: %s\n", line.c_str());
      std::fprintf(stderr, "stderr: %s\n", err.c_str());
      return 1;
    }
    return 0;
  });
  chmod(exe_.path().c_str(), 0755);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadBytes(packed), Pattern(300, 8));
  EXPECT_EQ(FolderEntries(exe_.path()), entries);
  EXPECT_NE(message.find("進行状況"), std::string::npos);
  EXPECT_NE(message.find("The record of your progress and settings (" + packed +
                         ") could not be read, and it could not be moved aside, so it is left unchanged. Your "
                         "progress and settings will not be saved until it can be moved aside"),
            std::string::npos)
      << message;
  // Every language says it its own way, and names the file.
  std::set<std::string> distinct;
  for (int language = 0; language < kLanguageCount; ++language) {
    const std::string text = RecordLeftInPlaceMessage(language, packed);
    size_t named = 0;
    for (size_t at = text.find(packed); at != std::string::npos; at = text.find(packed, at + 1)) ++named;
    EXPECT_EQ(named, language == 1 ? 1u : 2u) << language;  // the language's line, then English
    EXPECT_NE(text.find(packed + ") could not be read, and"), std::string::npos) << language;
    distinct.insert(text);
  }
  EXPECT_EQ(distinct.size(), 12u);
}

// A folder the player may read but not write: the record is read as it is, with no language
// question, and its progress reaches the start screen; the start-up's write fails, and the player
// is told so once, in the record's language.
TEST_F(Startup, AFolderThatCannotBeWrittenGivesItsRecord) {
  SaveData played = Stored(3);
  played.progress = 60;
  ASSERT_TRUE(WriteSaveData(played));
  ASSERT_EQ(chmod(exe_.path().c_str(), 0555), 0);
  const std::string notSaved = RecordNotSavedMessage(3, exe_.path() + "savedata.Marv3data", std::strerror(EACCES));
  const int code = InChild([&] {
    if (!DropFileAccessCapabilities()) return 2;
    FakeShell shell;
    Run(shell);
    const bool asStored = shell.log == std::vector<std::string>{"message " + notSaved, "start screen"} &&
                          shell.startScreenRecords.size() == 1 && shell.startScreenRecords[0].progress == 60 &&
                          shell.startScreenLanguages[0] == 3;
    return asStored ? 0 : 1;
  });
  chmod(exe_.path().c_str(), 0755);
  EXPECT_EQ(code, 0);
}

}  // namespace
