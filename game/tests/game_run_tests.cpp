// The real game headless: start-up, loading, opening, title menu, a stage ended from its pause
// menu, and the ways the window can be closed, with screenshots of every screen (build/test-frames/).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "archive/failpoint.h"
#include "formats/record_messages.h"
#include "formats/save_data.h"
#include "game/harness/game_harness.h"
#include "game/scenes/loading.h"
#include "game/scenes/title_layout.h"
#include "platform/gpu/recording.h"
#include "platform/sys/termination.h"
#include "platform/window/messages.h"
#include "render/dxsystem_dx11.h"
#include "sound/music_numbers.h"
#include "sound/scramble.h"
#include "sound/tests/test_tracks.h"
#include "archive/libarc.h"
#include "tests/support/hostile_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_scale.h"

namespace {

// The menus are laid out for the smallest window, 1600 x 900; 100 stars keep the frames cheap.
constexpr int kW = 1600, kH = 900;
constexpr int kLogoFrame = 160;      // the logo is whole from frame 153 (t 554)
constexpr int kOpeningFrames = kLogoFrame + 1;  // a click after the logo skips the rest
constexpr int kMenuShown = 55;       // frames of the title scene until its menu is shown

HarnessOptions MenuSized() {
  HarnessOptions o;
  o.width = kW;
  o.height = kH;
  o.editRecord = [](SaveData& r) { r.starAmountIndex = 2; };
  return o;
}

void PointAtItem(GameHarness& g, int32_t item) {
  for (const MenuEntry& e : kMainMenu)
    if (e.item == item) g.MoveMouse(MainMenuTextX(e, kW) + 10, MainMenuTextY(e, kH) - 5);
}

TEST(GameRun, FromStartScreenThroughLoadingOpeningTitleToAStageAndBack) {
  GameHarness h(MenuSized());
  const std::string out = TestFrameFolder("GameRun");
  h.OnLoadingFrame([&](GameHarness& g) {
    if (g.loadingFrames() == 2) g.SaveFrame(out + "1-loading-start.png");
    if (g_loadPercent.load() >= 60 && !Exists(out + "1-loading-models.png")) g.SaveFrame(out + "1-loading-models.png");
  });
  int stageStart = 0;  // the frame at which the title chose the stage
  size_t models = 0;
  h.OnFrame([&](GameHarness& g) {
    const int f = g.frame();
    if (f == 1) models = g_pDXSystem->modelList.size();
    const int title = f - kOpeningFrames;
    if (f == 60) g.SaveFrame(out + "2-opening-stars.png");
    if (f == kLogoFrame) {
      g.SaveFrame(out + "3-opening-logo.png");
      g.Click(kW / 2, kH - 10, 2);
    }
    if (title == 30) g.SaveFrame(out + "4-title-intro.png");
    if (title == kMenuShown) PointAtItem(g, ITEM_FROM_THE_BEGINNING);
    if (title == kMenuShown + 2) g.SaveFrame(out + "5-title-menu.png");
    if (title == kMenuShown + 3) g.Click(kW / 2, kH / 2, 2);  // anywhere: the item pointed at last
    // Stage 1 starts; once its opening cover is gone, the pause menu's "end of game" ends the game.
    if (stageStart == 0 && g.mainFrame()->stageNumber == 1) stageStart = f;
    if (stageStart == 0) return;
    const int s = f - stageStart;  // the cover is gone after 85 frames
    if (s == 90) g.SaveFrame(out + "6-stage.png");
    if (s == 91) g.Button(0x04, true);  // the middle button opens the pause menu
    if (s == 92) g.Button(0x04, false);
    if (s == 94) g.MoveMouse(kW / 2, kH / 2 + 135);  // over "end of game"
    if (s == 96) g.SaveFrame(out + "7-stage-paused.png");
    if (s == 97) g.Click(kW / 2, kH / 2 + 135, 2);
  });
  EXPECT_EQ(h.RunProgram(), 0);
  EXPECT_GT(stageStart, kOpeningFrames + kMenuShown);
  EXPECT_EQ(g_loadPercent.load(), 88);
  EXPECT_GE(h.loadingFrames(), 1);
  EXPECT_EQ(models, 171u);  // one handle per model-table entry
  EXPECT_EQ(g_pDXSystem, nullptr);
  // "end of game" wrote the record, with the language the start-up asked for.
  SaveData written;
  SetSaveDataDefaults(written);
  ASSERT_TRUE(LoadSaveData(written, SaveDataLoad::ReRead));
  EXPECT_EQ(written.languageChosen, 1);
  EXPECT_EQ(written.language, 1);
}

// The player's hand from the opening to the title's "from the beginning", stage 1 walked to its
// clear with the mouse (three steps right; at the start yaw the pointer left of the centre walks
// right), then in stage 2 the pause menu's "end of game". The rules and the window are what is
// looked at, so the renderer records its work instead of drawing it.
struct ClearStageOneThenEndGame {
  int stage1 = 0, stage2 = 0, pausedAt = 0;
  bool released = false, clearShown = false;
  int maxTicksInClear = 0;  // the most ticks a frame of stage 1's clear ran

  void operator()(GameHarness& g) {
    if (g_pDXSystem != nullptr)
      if (gpu::RecordingBackend* rec = gpu::RecordingBackendOf(g_pDXSystem->m_pDevice)) rec->logCalls = false;
    const int f = g.frame(), title = f - kOpeningFrames;
    if (f == kLogoFrame) g.Click(kW / 2, kH - 10, 2);
    if (title == kMenuShown) PointAtItem(g, ITEM_FROM_THE_BEGINNING);
    if (title == kMenuShown + 3) g.Click(kW / 2, kH / 2, 2);
    CMainFrame* m = g.mainFrame();
    if (m->stageNumber == 1) {
      if (stage1 == 0) stage1 = f;
      const int s = f - stage1;
      if (s == 141) {
        g.MoveMouse(kW / 4, kH / 2);
        g.Button(0x01, true);
      }
      if (!released && m->stepCount >= 3) {
        released = true;
        g.Button(0x01, false);
      }
      if (m->playState == PLAY_CLEAR_SEQUENCE) maxTicksInClear = std::max(maxTicksInClear, m->ticks);
      if (m->clearCounter > 200) clearShown = true;
      return;
    }
    if (m->stageNumber != 2) return;
    if (stage2 == 0) stage2 = f;
    const int s = f - stage2;
    if (s == 150) g.Button(0x04, true);  // the middle button opens the pause menu
    if (s == 151) g.Button(0x04, false);
    if (s == 153) g.MoveMouse(kW / 2, kH / 2 + 90);  // over "retry"
    if (s == 156 && m->playState == PLAY_PAUSE_MENU) pausedAt = s;
    if (s == 157) g.Click(kW / 2, kH / 2 + 135, 2);  // "end of game"
  }
};

// Stage 1 walked to its clear; stage 2 follows and its pause menu ends the game. The clear's
// records reach the record file (read back by marv3tool). (The screens are drawn on GL by the test
// above and by the stage-play GL tests.)
TEST(GameRun, AStageWalkedToItsClearThenTheNextStage) {
  gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::Recording);
  GameHarness h(MenuSized());
  ClearStageOneThenEndGame play;
  h.OnFrame([&](GameHarness& g) { play(g); });
  ASSERT_TRUE(h.CreateWindow());
  ASSERT_TRUE(h.RunInitGame());
  h.RunOuterLoop(3);
  gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::None);

  ASSERT_EQ(h.attempts().size(), 2u);
  EXPECT_EQ(h.attempts()[0], 1);
  EXPECT_EQ(h.attempts()[1], 2);
  EXPECT_TRUE(play.clearShown);
  EXPECT_EQ(play.pausedAt, 156);
  EXPECT_EQ(h.record().progress, 1);
  EXPECT_EQ(h.record().bestSteps[1], 3);
  EXPECT_GT(h.record().bestTime[1], 0);
  EXPECT_LT(h.record().bestTime[1], NO_RECORD_TIME);
  EXPECT_FALSE(h.mainFrame()->HasMainWindow());
  EXPECT_TRUE(h.messages().empty());

  ProgramResult dump = RunProgram(BuiltBinFolder() + "marv3tool", {"record", "dump", h.folder()});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  const nlohmann::json j = nlohmann::json::parse(dump.out);
  EXPECT_EQ(j["progress"], 1);
  EXPECT_EQ(j["bestSteps"][0], 3);
  EXPECT_EQ(j["bestTime"][0], h.record().bestTime[1]);
}

// A game folder that cannot be written (met as a player's process meets it, without the
// capabilities that let root ignore permissions): the whole program runs, from the start-up's
// write through stage 1's clear to the close's, and the player reads once, at the start-up, that
// the record cannot be saved, with its path and the reason. Play goes on to stage 2.
TEST(GameRun, AFolderThatCannotBeWrittenIsToldOnceAndPlayGoesOn) {
  gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::Recording);
  GameHarness h(MenuSized());
  ClearStageOneThenEndGame play;
  h.OnFrame([&](GameHarness& g) { play(g); });
  setenv("XDG_RUNTIME_DIR", (h.folder() + "data/").c_str(), 1);  // the lock file's folder
  ASSERT_EQ(chmod(h.folder().c_str(), 0555), 0);
  ASSERT_TRUE(DropFileAccessCapabilities());
  const int code = h.RunProgram();
  chmod(h.folder().c_str(), 0755);
  gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::None);

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(play.clearShown);
  EXPECT_EQ(play.pausedAt, 156);  // stage 2 was played
  ASSERT_EQ(h.messages().size(), 1u);
  EXPECT_EQ(h.messages()[0], RecordNotSavedMessage(LANGUAGE_ENGLISH, h.folder() + "savedata.Marv3data",
                                                   std::strerror(EACCES)));
  EXPECT_FALSE(Exists(h.folder() + "savedata.Marv3data"));
}

// The record becomes read-only during play: the clear's write fails, and the player reads so once,
// in the record's language, while the clear goes on; the time the message is open is no play
// time (every frame of the clear runs one tick). The close's write fails too, silently.
TEST(GameRun, ARecordThatCannotBeSavedAtTheClearIsToldOnceAndTheClearGoesOn) {
  gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::Recording);
  HarnessOptions options = MenuSized();
  options.language = LANGUAGE_FRENCH;
  options.messageReadMs = 100;  // below a stall: time that counted would show as ticks
  GameHarness h(options);
  const std::string record = h.folder() + "savedata.Marv3data";
  ClearStageOneThenEndGame play;
  h.OnFrame([&](GameHarness& g) {
    if (g.mainFrame()->stageNumber == 1 && play.stage1 == 0) chmod(record.c_str(), 0444);
    play(g);
  });
  EXPECT_EQ(h.RunProgram(), 0);
  gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::None);

  EXPECT_TRUE(play.clearShown);
  EXPECT_EQ(play.pausedAt, 156);
  EXPECT_EQ(play.maxTicksInClear, 1);
  ASSERT_EQ(h.messages().size(), 1u);
  EXPECT_EQ(h.messages()[0], RecordNotSavedMessage(LANGUAGE_FRENCH, record, "it is read-only"));
  SaveData onDisk;
  ASSERT_TRUE(LoadSaveData(onDisk, SaveDataLoad::StartUp));
  EXPECT_EQ(onDisk.progress, 0);  // as the start-up wrote it
}

// The child process of GameRun.SigtermEndsTheGameInEveryScene runs that test with this variable
// naming the scene in which it sends itself SIGTERM.
constexpr const char* kSigtermScene = "MARV3_SIGTERM_SCENE";
constexpr int kChildStillRunning = 70;  // the "busy" scene's own guard ran out

// The game run up to `scene`, where the process sends itself SIGTERM; in "busy" the main thread
// then stays in a step that looks at nothing. Prints the frames drawn and the load steps begun
// after the request and whether the record was written, and returns the exit code the game's
// main gives. The grace scales with the build's slowness: the orderly close is measured in
// frames and steps, not raced against the clock.
int PlayUntilSigterm(const std::string& scene) {
  InstallTerminationHandlers(kTerminationGraceSeconds * kTestTimeScale);
  gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::Recording);
  GameHarness h(MenuSized());
  std::atomic<bool> asked{false};
  std::atomic<int> stepsAsked{0};
  int askedAt = 0, stageStart = 0;
  const std::string record = h.folder() + "savedata.Marv3data";
  auto ask = [&](int frame) {
    askedAt = frame;
    unlink(record.c_str());  // the close writes it again
    stepsAsked = g_loadSteps.load();
    asked = true;
    kill(getpid(), SIGTERM);
  };
  h.OnLoadingFrame([&](GameHarness& g) {
    if (scene == "loading" && g.loadingFrames() == 2 && !asked) ask(0);
  });
  h.OnFrame([&](GameHarness& g) {
    const int f = g.frame(), title = f - kOpeningFrames;
    if (asked) return;
    if (f == kLogoFrame) g.Click(kW / 2, kH - 10, 2);
    if (title == kMenuShown && scene != "stage") {
      ask(f);
      if (scene != "busy") return;
      for (int s = 0; s < 60 * kTestTimeScale; ++s) sleep(1);
      _exit(kChildStillRunning);
    }
    if (title == kMenuShown) PointAtItem(g, ITEM_FROM_THE_BEGINNING);
    if (title == kMenuShown + 3) g.Click(kW / 2, kH / 2, 2);
    if (stageStart == 0 && g.mainFrame()->stageNumber == 1) stageStart = f;
    if (stageStart != 0 && f - stageStart == 10) ask(f);
  });
  const int code = h.RunProgram();
  std::printf("frames after the request: %d\n", h.frame() - askedAt);
  std::printf("load steps after the request: %d\n", g_loadSteps.load() - stepsAsked.load());
  std::printf("record written: %s\n", Exists(record) ? "yes" : "no");
  const int signal = TerminationSignal();
  return signal != 0 ? TerminationExitCode(signal) : code;
}

// SIGTERM closes the game as its close box does in every scene: the loading ends after the step
// it is in, the title menu and stage play within a frame or two, each writing the record, and a
// step that looks at nothing is ended after the grace period. The process exits with 128 + 15.
// Each scene runs in a child process.
TEST(GameRun, SigtermEndsTheGameInEveryScene) {
  if (const char* scene = std::getenv(kSigtermScene)) {
    const int code = PlayUntilSigterm(scene);
    std::fflush(stdout);
    _exit(code);
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  for (const std::string scene : {"loading", "title", "stage", "busy"}) {
    setenv(kSigtermScene, scene.c_str(), 1);
    const ProgramResult r = RunProgram(self, {"--gtest_filter=GameRun.SigtermEndsTheGameInEveryScene"});
    unsetenv(kSigtermScene);
    EXPECT_EQ(r.exitCode, 128 + SIGTERM) << scene << "\n" << r.out << r.err;
    if (scene == "busy") continue;
    const size_t at = r.out.find("frames after the request: ");
    ASSERT_NE(at, std::string::npos) << scene << "\n" << r.out;
    EXPECT_LE(std::atoi(r.out.c_str() + at + 26), 2) << scene;
    const size_t steps = r.out.find("load steps after the request: ");
    ASSERT_NE(steps, std::string::npos) << scene << "\n" << r.out;
    if (scene == "loading") {
      EXPECT_LE(std::atoi(r.out.c_str() + steps + 30), 1) << r.out;  // the step it was in
    }
    EXPECT_NE(r.out.find("record written: yes"), std::string::npos) << scene << "\n" << r.out;
  }
}

TEST(GameRun, ClosingDuringTheStartUpLoadStopsItWithTheThreadEnded) {
  GameHarness h(MenuSized());
  ASSERT_TRUE(h.CreateWindow());
  h.CloseWindow();  // taken by the load's first look at the messages
  EXPECT_TRUE(h.RunInitGame());
  EXPECT_EQ(h.frame(), 0);  // no opening
  EXPECT_LT(g_loadPercent.load(), 20);
  EXPECT_EQ(g_loadingDone.load(), 1);
  EXPECT_NE(g_pDXSystem, nullptr);  // kept until the outer loop looks again
  EXPECT_FALSE(h.mainFrame()->HasMainWindow());
  EXPECT_EQ(g_pDXSystem, nullptr);
  EXPECT_TRUE(Exists(h.folder() + "savedata.Marv3data"));
}

// The archive is unpacked in memory: a data folder that cannot be written (met as a player's
// process meets it, without the capabilities that let root ignore permissions) loads the game to
// its title scene with every entry read, and nothing is left in the folder.
TEST(GameRun, LoadsFromADataFolderItCannotWrite) {
  GameHarness h(MenuSized());
  const std::string data = h.folder() + "data/";
  const std::vector<std::string> before = FolderEntries(data);
  ASSERT_EQ(chmod(data.c_str(), 0555), 0);
  ASSERT_TRUE(DropFileAccessCapabilities());
  ClearDamagedEntries();
  h.OnFrame([](GameHarness& g) {
    if (g.frame() == 20) g.Click(kW / 2, kH / 2, 2);  // skip the opening
    if (g.frame() == 40) g.CloseWindow();
  });
  ASSERT_TRUE(h.CreateWindow());
  testing::internal::CaptureStderr();
  EXPECT_TRUE(h.RunInitGame());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(h.frame(), 40);  // the title scene ran until the window closed
  EXPECT_EQ(err.find("cannot be written"), std::string::npos) << err;
  EXPECT_EQ(err.find("Failed to load"), std::string::npos) << err;
  EXPECT_TRUE(DamagedEntries().empty());
  EXPECT_EQ(FolderEntries(data), before);
  chmod(data.c_str(), 0755);
}

TEST(GameRun, ClosingInsideAFrameAndEscapeWithoutTheRecord) {
  for (bool closeBox : {true, false}) {
    GameHarness h(MenuSized());
    h.OnFrame([&](GameHarness& g) {
      if (g.frame() == 20) g.Click(kW / 2, kH / 2, 2);  // skip the opening
      if (g.frame() != 40) return;
      if (closeBox)
        g.CloseWindow();  // pumped inside the title scene's frame
      else
        g.mainFrame()->EndWithoutSaving();  // as Esc in stage play
    });
    ASSERT_TRUE(h.CreateWindow());
    EXPECT_TRUE(h.RunInitGame());
    EXPECT_LE(h.frame(), 41);  // the scene returned at the end of that frame
    EXPECT_EQ(g_quitRequested, 1);
    EXPECT_FALSE(h.mainFrame()->HasMainWindow());
    EXPECT_EQ(g_pDXSystem, nullptr);
    h.RunOuterLoop(1);
    EXPECT_TRUE(h.attempts().empty());
    EXPECT_EQ(Exists(h.folder() + "savedata.Marv3data"), closeBox) << closeBox;
  }
}

// Stage 1 on the recording backend, played with the window's own events (SDL's queue; one
// message a frame). Move back is chosen in every order in which the press, the release and
// pointer moves can arrive: the move is taken back and the click walks nowhere. Each order is
// preceded by a quick click that walks a step (its press, behind a pointer move, arrives a frame
// late and still walks). Then the stage is walked to its clear; during it the focus goes and
// comes back, also with the pad's Start held, and the clear runs on in play state 3 with its
// clock stopped.
TEST(GameRun, TheClickThatChoosesMoveBackIsUsedUpInEveryOrder) {
  // One group a frame, split by '|': m a pointer move over "Move back", d the press, u the release.
  const std::vector<std::string> orders = {"du", "mdu", "md|u", "d|||u", "mdmu", "m|d|mu"};
  constexpr int kCycle = 100, kOrderStart = 55;
  constexpr int kMoveBackX = kW / 2 - 120;  // on "Move back", left of the centre: a walk goes right
  gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::Recording);
  GameHarness h(MenuSized());
  int stage1 = 0, clearFrames = 0;
  int32_t clearTime = -1;
  bool holding = false;
  std::vector<int> walked(orders.size(), 0), takenBack(orders.size(), 0), walkedAgain(orders.size(), 0);
  h.OnFrame([&](GameHarness& g) {
    const int f = g.frame(), title = f - kOpeningFrames;
    if (f == kLogoFrame) g.Click(kW / 2, kH - 10, 2);
    if (title == kMenuShown) PointAtItem(g, ITEM_FROM_THE_BEGINNING);
    if (title == kMenuShown + 3) g.Click(kW / 2, kH / 2, 2);
    CMainFrame& m = *g.mainFrame();
    if (m.stageNumber != 1) return;
    if (stage1 == 0) stage1 = f;
    const int s = f - stage1 - 100;  // the opening cover is gone
    if (s < 0) return;
    const size_t k = static_cast<size_t>(s / kCycle);
    const int c = s % kCycle;
    const bool moving = m.moveTicksX != 0 || m.moveTicksZ != 0;
    if (k < orders.size()) {
      if (c == 0) {  // a quick click left of the centre walks right
        g.MoveMouse(kW / 4, kH / 2);
        g.SystemButton(win::VK_LBUTTON, true);
        g.SystemButton(win::VK_LBUTTON, false);
      }
      if (c == 40) walked[k] = m.undoCount;
      if (c == 45) g.SystemButton(win::VK_MBUTTON, true);  // the pause menu
      if (c == 46) g.SystemButton(win::VK_MBUTTON, false);
      if (c == 50) g.MoveMouse(kMoveBackX, kH / 2);
      // The order's groups, a frame each.
      const std::string& order = orders[k];
      int group = 0;
      for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == '|') {
          ++group;
          continue;
        }
        if (c != kOrderStart + group) continue;
        if (order[i] == 'm') g.MoveMouse(kMoveBackX + 7 * static_cast<int>(i + 1), kH / 2);
        if (order[i] == 'd') g.SystemButton(win::VK_LBUTTON, true);
        if (order[i] == 'u') g.SystemButton(win::VK_LBUTTON, false);
      }
      if (c > kOrderStart && m.playState == PLAY_PLAYING && m.undoCount == 0 && takenBack[k] == 0) takenBack[k] = c;
      if (takenBack[k] != 0 && (moving || m.undoCount != 0 || m.walkHeld != 0)) walkedAgain[k] += 1;
      return;
    }
    // Walked to the clear with the button held; during it the focus goes and comes back.
    if (!holding && m.goalFilled != m.goalTotal) {
      holding = true;
      g.MoveMouse(kW / 4, kH / 2);
      g.SystemButton(win::VK_LBUTTON, true);
    }
    if (m.goalFilled != m.goalTotal) return;
    if (clearFrames++ == 0) {
      g.SystemButton(win::VK_LBUTTON, false);
      clearTime = m.elapsedTime;
    }
    EXPECT_EQ(m.playState, PLAY_CLEAR_SEQUENCE) << clearFrames;
    EXPECT_EQ(m.elapsedTime, clearTime) << clearFrames;
    // Every 20 frames the focus goes and comes back; every other time the pad's Start follows.
    if (clearFrames % 20 == 5) g.SystemFocus(false);
    if (clearFrames % 20 == 7) g.SystemFocus(true);
    g.PadButton(7, clearFrames % 40 >= 28 && clearFrames % 40 < 30);
  });
  ASSERT_TRUE(h.CreateWindow());
  ASSERT_TRUE(h.RunInitGame());
  h.RunOuterLoop(1);
  gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::None);

  for (size_t k = 0; k < orders.size(); ++k) {
    EXPECT_EQ(walked[k], 1) << orders[k];           // the quick click walked its step
    EXPECT_GT(takenBack[k], kOrderStart) << orders[k];  // Move back took it back
    EXPECT_LT(takenBack[k], kOrderStart + 8) << orders[k];
    EXPECT_EQ(walkedAgain[k], 0) << orders[k];      // and the click that chose it walked nowhere
  }
  EXPECT_GT(clearFrames, 200);
  ASSERT_EQ(h.attempts().size(), 1u);
  EXPECT_EQ(h.mainFrame()->stageNumber, 2);
  EXPECT_GT(h.record().bestTime[1], 0);
}

// The archive's index with as many records ahead of its own as an index may hold in all: each
// names a file of its own and points at the first entry's bytes, so the game's own records lie
// past the most an index holds.
void OverfillIndex(const std::string& dataFolder) {
  const std::vector<uint8_t> index = ReadBytes(dataFolder + "gamedat.afl");
  ASSERT_GT(index.size(), 20u);
  const size_t first = size_t{index[0]} + 1;  // the first record with its pad byte
  std::vector<uint8_t> filled;
  for (size_t k = 0; k < kMaxIndexRecords; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "fill%05zu.bin", k);
    filled.push_back(static_cast<uint8_t>(std::strlen(name) + 9));
    filled.insert(filled.end(), name, name + std::strlen(name));
    filled.insert(filled.end(), index.begin() + first - 9, index.begin() + first);  // start, end, pad
  }
  filled.insert(filled.end(), index.begin(), index.end());
  unlink((dataFolder + "gamedat.afl").c_str());
  WriteBytes(dataFolder + "gamedat.afl", filled);
}

// A missing or damaged archive is named in the message that ends the start-up, before anything is
// loaded; a data file cut short stops it only where the renderer cannot do without an entry it
// cut, which the message names.
TEST(GameRun, TheStartUpMessageNamesTheArchiveOrTheFolderThatStopsIt) {
  // The first `bytes` of the data file in place of it.
  auto keepHead = [](const std::string& d, size_t bytes) {
    std::vector<char> head(bytes);
    std::ifstream in(d + "gamedat.afd", std::ios::binary);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    unlink((d + "gamedat.afd").c_str());
    WriteBytes(d + "gamedat.afd", std::vector<uint8_t>(head.begin(), head.begin() + in.gcount()));
  };
  struct Case {
    const char* what;
    std::function<void(const std::string& data)> spoil;
    std::string want;
  } cases[] = {
      {"no index", [](const std::string& d) { unlink((d + "gamedat.afl").c_str()); }, "gamedat.afl is missing"},
      {"data file holding no entry whole", [&](const std::string& d) { keepHead(d, 16); },
       "gamedat.afd is truncated"},
      {"data file cut before a texture the renderer needs", [&](const std::string& d) { keepHead(d, 1 << 20); },
       "data/gamedat.afd: rennga_ambient.dds is damaged: it is cut short"},
      {"index of more records than an index holds", [](const std::string& d) { OverfillIndex(d); },
       "gamedat.afl is damaged: it holds more than 65536 records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameHarness h(MenuSized());
    c.spoil(h.folder() + "data/");
    ASSERT_TRUE(h.CreateWindow());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(h.RunInitGame());
    const std::string err = testing::internal::GetCapturedStderr();
    SetFailPointHandler(nullptr);
    EXPECT_NE(err.find("message: 初期化に失敗しました。\nInitialization failed.\n\n"), std::string::npos) << err;
    EXPECT_NE(err.find(h.folder() + "data/"), std::string::npos) << err;
    EXPECT_NE(err.find(c.want), std::string::npos) << err;
    EXPECT_EQ(err.find("Failed to load"), std::string::npos) << err;
  }
}

// A damaged picture inside the archive (the title picture), its bytes flipped or cut short at the
// end of the data file: the start-up load names it once, with the archive file, in the player's
// language and in English, and the game goes on. The title scene draws its empty picture slot
// every frame; stderr says so once, however many frames run.
// Title music whose last page says it ends before the page ahead of it cannot be played: the
// start-up's damaged-data message names it (and its own stderr line), and the game goes on.
TEST(GameRun, TitleMusicThatCannotBePlayedIsNamedAsDamagedData) {
  GameHarness h(MenuSized());
  ClearDamagedEntries();
  const std::string bgm = h.folder() + "bgm", name = BgmFileName(MUSIC_TITLE);
  ASSERT_EQ(unlink(bgm.c_str()), 0);  // the built music, linked
  ASSERT_EQ(mkdir(bgm.c_str(), 0755), 0);
  const Bytes ogg = EncodeVorbis(Tone(88200, 441, 0.3), 44100, {});
  WriteBytes(bgm + "/" + name, MakeVorbisMusicFile(WithLastGranule(ogg, GranuleBeforeLastPage(ogg) - 100)));
  h.OnFrame([&](GameHarness& g) {
    if (g.frame() == 5) g.CloseWindow();
  });
  ASSERT_TRUE(h.CreateWindow());
  testing::internal::CaptureStderr();
  EXPECT_TRUE(h.RunInitGame());
  const std::string err = testing::internal::GetCapturedStderr();
  ClearDamagedEntries();
  EXPECT_GE(h.frame(), 5);  // the opening ran
  const size_t message = err.find("message: ");
  ASSERT_NE(message, std::string::npos) << err;
  EXPECT_NE(err.find(bgm + "/" + name + ": " + name, message), std::string::npos) << err;
  EXPECT_NE(err.find(bgm + "/" + name + ": " + name + " is damaged: its last page ends at sample"), std::string::npos)
      << err;
}

TEST(GameRun, ADamagedArchiveEntryIsNamedOnceAndTheGameGoesOn) {
  const struct {
    const char* what;
    bool (*spoil)(const std::string& dataFolder, const std::string& name);
    const char* shot;
  } cases[] = {{"bytes flipped", DamageArchiveEntry, "damaged-title-picture.png"},
               {"cut short", CutArchiveEntry, "cut-title-picture.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HarnessOptions o = MenuSized();
    o.language = LANGUAGE_FRENCH;
    GameHarness h(o);
    ClearDamagedEntries();
    ASSERT_TRUE(c.spoil(h.folder() + "data/", "__title.png"));
    constexpr int kTitleFrames = 400;
    const std::string out = TestFrameFolder("GameRun");
    h.OnFrame([&](GameHarness& g) {
      if (g.frame() == kLogoFrame) g.Click(kW / 2, kH - 10, 2);
      if (g.frame() == kOpeningFrames + kMenuShown + 2) g.SaveFrame(out + c.shot);
      if (g.frame() == kOpeningFrames + kTitleFrames) g.CloseWindow();
    });
    ASSERT_TRUE(h.CreateWindow());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(h.RunInitGame());
    const std::string err = testing::internal::GetCapturedStderr();
    ClearDamagedEntries();
    EXPECT_GE(h.frame(), kOpeningFrames + kTitleFrames);
    auto count = [&err](const std::string& what) {
      int n = 0;
      for (size_t at = err.find(what); at != std::string::npos; at = err.find(what, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count("message: "), 1) << err;
    const std::string named = h.folder() + "data/gamedat.afd: __title.png";
    EXPECT_NE(err.find("message: Une partie des données du jeu est endommagée."), std::string::npos) << err;
    EXPECT_NE(err.find("\nPart of the game's data is damaged."), std::string::npos) << err;
    EXPECT_EQ(count("__title.png"), 2) << err;  // in the message and on its own stderr line
    EXPECT_EQ(count(named), 2) << err;
    EXPECT_EQ(count("Invalid texture index"), &c == &cases[0] ? 1 : 0) << err;  // once a run
  }
}

}  // namespace

// Past their first frames, the screens around stage play make no GPU objects: the opening, the
// title menu, options, stage select, music room and both ending rolls, with 40,000 stars. On the
// recording backend every object the renderer makes is counted and nothing is drawn.
TEST(GameRun, TheScreensAroundStagePlayMakeNoGpuObjectsFrameByFrame) {
  gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::Recording);
  HarnessOptions o = MenuSized();
  o.workPerFrameMs = 40;  // three ticks a frame: the endings roll by sooner
  o.editRecord = [](SaveData& r) {
    r.progress = 110;
    r.starAmountIndex = 6;
  };
  GameHarness h(o);
  // What each step does and which screen the frames after it (but the first `settle`) show.
  struct Step {
    int wait;  // frames until the next step
    std::function<void(GameHarness&)> act;
    const char* screen;
    int settle;
  };
  auto point = [](int32_t item) { return [item](GameHarness& g) { PointAtItem(g, item); }; };
  auto click = [](GameHarness& g) { g.Click(kW / 2, kH - 10, 2); };  // the item pointed at last
  auto press = [](GameHarness& g) { g.Button(win::VK_LBUTTON, true); };  // where it points
  auto back = [](GameHarness& g) { g.RightClick(); };
  auto none = [](GameHarness&) {};
  const std::vector<Step> steps = {
      {60, none, "opening", 10},
      {90, click, "title menu", 40},
      {2, point(ITEM_OPTIONS), nullptr, 0},
      {40, click, "options", 8},
      {4, back, nullptr, 0},
      {2, point(ITEM_STAGE_SELECT), nullptr, 0},
      {40, click, "stage select", 8},
      {4, back, nullptr, 0},
      {2, point(ITEM_MUSIC_ROOM), nullptr, 0},
      {40, click, "music room", 8},
      {4, back, nullptr, 0},
      {2, point(ITEM_FIRST_PART_ENDING), nullptr, 0},
      {1890, click, "first-part ending", 100},
      {2, point(ITEM_FINAL_ENDING), nullptr, 0},
      {4290, click, "final ending", 100},
      {10, none, "title after the final ending", 0},
      {2, point(ITEM_END_OF_GAME), nullptr, 0},
      {200, press, nullptr, 0},
      {0, [](GameHarness& g) { g.CloseWindow(); }, nullptr, 0},  // only when "end of game" did not end it
  };
  std::map<std::string, std::pair<int, uint64_t>> made;  // frames counted, objects made
  size_t next = 0;
  int due = 1, settled = 0;
  const char* screen = nullptr;
  uint64_t before = 0;
  h.OnFrame([&](GameHarness& g) {
    gpu::Device* device = g_pDXSystem != nullptr ? g_pDXSystem->m_pDevice : nullptr;
    if (device == nullptr) return;
    if (gpu::RecordingBackend* rec = gpu::RecordingBackendOf(device)) rec->calls.clear();
    const uint64_t now = device->createdObjects();
    if (screen != nullptr && g.frame() > settled) {
      made[screen].first += 1;
      made[screen].second += now - before;
    }
    before = now;
    if (g.frame() < due || next >= steps.size()) return;
    const Step& s = steps[next++];
    s.act(g);
    screen = s.screen;
    settled = g.frame() + s.settle;
    due = g.frame() + s.wait;
  });
  ASSERT_TRUE(h.CreateWindow());
  h.RunInitGame();
  gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::None);
  EXPECT_EQ(next, steps.size() - 1);  // "end of game" ended it
  for (const Step& s : steps) {
    if (s.screen == nullptr) continue;
    EXPECT_GT(made[s.screen].first, 0) << s.screen;
    EXPECT_EQ(made[s.screen].second, 0u) << s.screen;
  }
}
