// The real game headless: start-up, loading, opening, title menu, a stage and back, and the ways
// the window can be closed, with screenshots of every screen (build/test-frames/).
#include <gtest/gtest.h>

#include <string>

#include "formats/save_data.h"
#include "game/harness/game_harness.h"
#include "game/scenes/loading.h"
#include "game/scenes/title_layout.h"
#include "platform/window/messages.h"
#include "render/dxsystem_dx11.h"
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
    // The stage (a stand-in until stage play exists) leads back to a new title scene.
    if (stageStart == 0 && g.mainFrame()->stageNumber == 1) stageStart = f;
    if (stageStart == 0) return;
    if (f - stageStart == kMenuShown + 131) {  // past the stars fading in and the intro
      g.SaveFrame(out + "6-title-again.png");
      PointAtItem(g, ITEM_END_OF_GAME);
    }
    if (f - stageStart == kMenuShown + 133) g.Click(kW / 2, kH - 10, 2);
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
