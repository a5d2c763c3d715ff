// The real game headless: start-up load, opening, title menu, a stage ended from its pause menu,
// and the ways the window can be closed, with screenshots of every screen (build/test-frames/).
#include <gtest/gtest.h>

#include <string>

#include "archive/exe_dir.h"
#include "formats/save_data.h"
#include "game/harness/game_harness.h"
#include "game/scenes/loading.h"
#include "game/scenes/title_layout.h"
#include "render/dxsystem_dx11.h"
#include "tests/support/temp_folder.h"

namespace {

// The menus are laid out for the smallest window, 1600 x 900; 100 stars keep the frames cheap.
constexpr int kW = 1600, kH = 900;

HarnessOptions MenuSized() {
  HarnessOptions o;
  o.width = kW;
  o.height = kH;
  o.editRecord = [](SaveData& r) { r.starAmountIndex = 2; };
  return o;
}

// Where a main-menu item's text is, in client pixels.
void MenuItemPoint(int32_t item, int& x, int& y) {
  for (const MenuEntry& e : kMainMenu)
    if (e.item == item) {
      x = MainMenuTextX(e, kW) + 10;
      y = MainMenuTextY(e, kH) - 5;
    }
}

TEST(GameRun, StartUpOpeningTitleMenuAndAStageAndBack) {
  GameHarness h(MenuSized());
  const std::string out = TestFrameFolder("GameRun");
  h.OnLoadingFrame([&](GameHarness& g) {
    if (g.loadingFrames() == 2) g.SaveFrame(out + "1-loading.png");
  });
  int titleStart = 0;
  h.OnFrame([&](GameHarness& g) {
    const int f = g.frame();
    if (f == 200) g.SaveFrame(out + "2-opening-logo.png");
    if (f == 450) titleStart = f;  // the opening ends with its 450th frame
    if (titleStart != 0 && f == titleStart + 30) g.SaveFrame(out + "3-title-intro.png");
    if (titleStart != 0 && f == titleStart + 80) g.SaveFrame(out + "4-title-menu.png");
    if (titleStart != 0 && f == titleStart + 82) {
      int x = 0, y = 0;
      MenuItemPoint(ITEM_FROM_THE_BEGINNING, x, y);
      g.MoveMouse(x, y);
    }
    if (titleStart != 0 && f == titleStart + 84) g.SaveFrame(out + "5-title-pointed.png");
    if (titleStart != 0 && f == titleStart + 85) g.Button(0x01, true);
    if (titleStart != 0 && f == titleStart + 87) g.Button(0x01, false);
  });
  ASSERT_TRUE(h.CreateWindow());
  ASSERT_TRUE(h.RunInitGame());
  EXPECT_EQ(g_loadPercent.load(), 88);
  EXPECT_EQ(g_pDXSystem->modelList.size(), 171u);
  EXPECT_EQ(h.mainFrame()->StageNumber(), 1);
  EXPECT_EQ(h.mainFrame()->playState, 1);
  EXPECT_GE(h.loadingFrames(), 1);

  // Stage 1 starts; once its opening cover is gone, the pause menu's "end of game" closes the game.
  const int back = h.frame();
  h.OnFrame([&](GameHarness& g) {
    const int f = g.frame() - back;
    if (f == 90) g.Button(0x04, true);  // the middle button opens the pause menu
    if (f == 91) g.Button(0x04, false);
    if (f == 94) g.SaveFrame(out + "6-stage-paused.png");
    if (f == 95) g.MoveMouse(kW / 2, kH / 2 + 135);
    if (f == 97) g.Button(0x01, true);
  });
  h.RunOuterLoop(3);
  ASSERT_EQ(h.attempts().size(), 1u);
  EXPECT_EQ(h.attempts()[0], 1);
  EXPECT_EQ(h.mainFrame()->StageNumber(), -1);
  EXPECT_FALSE(h.mainFrame()->HasMainWindow());
  EXPECT_EQ(g_pDXSystem, nullptr);
  EXPECT_TRUE(Exists(h.folder() + "savedata.Marv3data"));
}

}  // namespace
