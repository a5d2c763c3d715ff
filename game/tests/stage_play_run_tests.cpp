// The real game headless at a small window: the title menu starts stage 1, a scripted player
// walks it to its clear with the mouse, stage 2 follows and its pause menu ends the game. Frames
// of the HUD, the clear and the pause menu go to build/test-frames/StagePlayRun/.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "game/harness/game_harness.h"
#include "game/scenes/title_layout.h"
#include "render/dxsystem_dx11.h"
#include "tests/support/run_program.h"

namespace {

constexpr int kW = 320, kH = 180;

void MenuItemPoint(int32_t item, int& x, int& y) {
  for (const MenuEntry& e : kMainMenu)
    if (e.item == item) {
      x = MainMenuTextX(e, kW) + 10;
      y = MainMenuTextY(e, kH) - 5;
    }
}

// Stage 1: start (3, 2), baggage (3, 4), goal (3, 3). At the start yaw the pointer below the
// centre walks up, left of it right, above it down, right of it left.
struct Point {
  int x, y;
};
const Point kPlan[6] = {{160, 170}, {10, 90}, {10, 90}, {10, 90}, {160, 10}, {310, 90}};

TEST(StagePlayRun, TitleToClearToTheNextStageAndOut) {
  HarnessOptions o;
  o.width = kW;
  o.height = kH;
  o.editRecord = [](SaveData& r) { r.starAmountIndex = 2; };
  GameHarness h(o);
  const std::string out = TestFrameFolder("StagePlayRun");
  // The title menu, once its intro is over: "from the beginning".
  h.OnFrame([&](GameHarness& g) {
    const int f = g.frame();
    if (f == 450 + 82 || f == 450 + 85) {
      int x = 0, y = 0;
      MenuItemPoint(ITEM_FROM_THE_BEGINNING, x, y);
      if (f == 450 + 82) g.MoveMouse(x, y);
      if (f == 450 + 85) g.Click(x, y, 2);
    }
  });
  ASSERT_TRUE(h.CreateWindow());
  ASSERT_TRUE(h.RunInitGame());
  CMainFrame& m = *h.mainFrame();
  ASSERT_EQ(m.StageNumber(), 1);

  int stageStart = h.frame(), lastSteps = -1, secondStart = 0;
  bool released = false, clearSaved = false;
  h.OnFrame([&](GameHarness& g) {
    const int f = g.frame() - stageStart;
    if (m.stageNumber == 1) {
      if (f == 92) g.SaveFrame(out + "1-hud.png");
      if (f >= 95 && m.stepCount != lastSteps && m.stepCount < 6) {
        lastSteps = m.stepCount;
        g.MoveMouse(kPlan[m.stepCount].x, kPlan[m.stepCount].y);
        if (m.stepCount == 0) g.Button(0x01, true);
      }
      if (m.stepCount == 5 && m.moveTicksZ > 0 && !released) {
        released = true;  // during the push: walking stops after it
        g.Button(0x01, false);
      }
      if (!clearSaved && m.playState == 0 && m.clearCounter > 200 && m.pauseStep == 0)
        clearSaved = g.SaveFrame(out + "2-clear.png");
      return;
    }
    if (secondStart == 0) secondStart = g.frame();
    const int s = g.frame() - secondStart;
    if (s == 90) g.Button(0x04, true);  // the middle button opens the pause menu
    if (s == 91) g.Button(0x04, false);
    if (s == 93) g.MoveMouse(kW / 2, kH / 2 + 90);  // over "retry"
    if (s == 96) g.SaveFrame(out + "3-pause.png");
    if (s == 97) g.Click(kW / 2, kH / 2 + 135);  // "end of game"
  });
  h.RunOuterLoop(3);

  ASSERT_EQ(h.attempts().size(), 2u);
  EXPECT_EQ(h.attempts()[0], 1);
  EXPECT_EQ(h.attempts()[1], 2);
  EXPECT_TRUE(clearSaved);
  EXPECT_EQ(h.record().progress, 1);
  EXPECT_EQ(h.record().bestSteps[1], 6);
  EXPECT_GT(h.record().bestTime[1], 0);
  EXPECT_LT(h.record().bestTime[1], NO_RECORD_TIME);
  EXPECT_EQ(m.StageNumber(), -1);
  EXPECT_FALSE(m.HasMainWindow());

  ProgramResult dump = RunProgram(BuiltBinFolder() + "marv3tool", {"record", "dump", h.folder()});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  const nlohmann::json j = nlohmann::json::parse(dump.out);
  EXPECT_EQ(j["progress"], 1);
  EXPECT_EQ(j["bestSteps"][0], 6);
  EXPECT_EQ(j["bestTime"][0], h.record().bestTime[1]);
}

}  // namespace
