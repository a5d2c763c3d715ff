// The real game headless: start-up, loading, opening, title menu, a stage ended from its pause
// menu, and the ways the window can be closed, with screenshots of every screen (build/test-frames/).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "formats/save_data.h"
#include "game/harness/game_harness.h"
#include "game/scenes/loading.h"
#include "game/scenes/title_layout.h"
#include "platform/gpu/recording.h"
#include "platform/window/messages.h"
#include "render/dxsystem_dx11.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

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

// Title to stage 1, walked to its clear with the mouse; stage 2 follows and its pause menu ends the
// game. The clear's records reach the record file (read back by marv3tool). The rules and the
// window are what is looked at here, so the renderer records its work instead of drawing it (the
// screens are drawn on GL by the test above and by the stage-play GL tests).
TEST(GameRun, AStageWalkedToItsClearThenTheNextStage) {
  gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::Recording);
  GameHarness h(MenuSized());
  CMainFrame* m = nullptr;
  int stage1 = 0, stage2 = 0, pausedAt = 0;
  bool released = false, clearShown = false;
  h.OnFrame([&](GameHarness& g) {
    if (g_pDXSystem != nullptr)
      if (gpu::RecordingBackend* rec = gpu::RecordingBackendOf(g_pDXSystem->m_pDevice)) rec->logCalls = false;
    const int f = g.frame(), title = f - kOpeningFrames;
    if (f == kLogoFrame) g.Click(kW / 2, kH - 10, 2);
    if (title == kMenuShown) PointAtItem(g, ITEM_FROM_THE_BEGINNING);
    if (title == kMenuShown + 3) g.Click(kW / 2, kH / 2, 2);
    m = g.mainFrame();
    if (m->stageNumber == 1) {
      // Stage 1 is three steps right; at the start yaw the pointer left of the centre walks right.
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
      if (m->clearCounter > 200) clearShown = true;
      return;
    }
    if (m->stageNumber != 2) return;
    if (stage2 == 0) stage2 = f;
    const int s = f - stage2;
    if (s == 150) g.Button(0x04, true);  // the middle button opens the pause menu
    if (s == 151) g.Button(0x04, false);
    if (s == 153) g.MoveMouse(kW / 2, kH / 2 + 90);  // over "retry"
    if (s == 156 && m->playState == 2) pausedAt = s;
    if (s == 157) g.Click(kW / 2, kH / 2 + 135, 2);  // "end of game"
  });
  ASSERT_TRUE(h.CreateWindow());
  ASSERT_TRUE(h.RunInitGame());
  h.RunOuterLoop(3);
  gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::None);

  ASSERT_EQ(h.attempts().size(), 2u);
  EXPECT_EQ(h.attempts()[0], 1);
  EXPECT_EQ(h.attempts()[1], 2);
  EXPECT_TRUE(clearShown);
  EXPECT_EQ(pausedAt, 156);
  EXPECT_EQ(h.record().progress, 1);
  EXPECT_EQ(h.record().bestSteps[1], 3);
  EXPECT_GT(h.record().bestTime[1], 0);
  EXPECT_LT(h.record().bestTime[1], NO_RECORD_TIME);
  EXPECT_FALSE(h.mainFrame()->HasMainWindow());

  ProgramResult dump = RunProgram(BuiltBinFolder() + "marv3tool", {"record", "dump", h.folder()});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  const nlohmann::json j = nlohmann::json::parse(dump.out);
  EXPECT_EQ(j["progress"], 1);
  EXPECT_EQ(j["bestSteps"][0], 3);
  EXPECT_EQ(j["bestTime"][0], h.record().bestTime[1]);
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
