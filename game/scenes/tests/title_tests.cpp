// The title scene with a scripted host: the menus' hit boxes and enablement, mouse and joystick
// choices, the stage select's unlocking, the options writing the record and the music room.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/scenes/scene_texts.h"
#include "game/scenes/scenes.h"
#include "game/scenes/tests/fake_scene_host.h"
#include "game/scenes/title_layout.h"
#include "sound/music_numbers.h"

namespace {

constexpr int kW = 1600, kH = 900;
constexpr int kMenuFrame = 60;  // the main menu shows after 51 one-tick frames

void ItemPoint(int32_t item, int& x, int& y) {
  for (const MenuEntry& e : kMainMenu)
    if (e.item == item) {
      x = MainMenuTextX(e, kW) + 10;
      y = MainMenuTextY(e, kH) - 5;
    }
}

void PointAtItem(FakeSceneHost& h, int32_t item) { ItemPoint(item, h.pointerX, h.pointerY); }

void PointAtStage(FakeSceneHost& h, int n) {
  h.pointerX = StageTextX(n, kW) + 5;
  h.pointerY = StageTextY(n, kH) + 10;
}

void PointAtOption(FakeSceneHost& h, int row, int j) {
  h.pointerX = OptionCellX(j, kW) + 5;
  h.pointerY = OptionRowY(row, kH) - 10;
}

// Runs the title scene; `script` runs after every frame.
void RunTitle(FakeSceneHost& h, std::function<void(FakeSceneHost&, int)> script) {
  h.onFrame = std::move(script);
  TitleScene(h);
}

TEST(TitleLayout, MainMenuHitBoxesAndEnablement) {
  for (const MenuEntry& e : kMainMenu) {
    int x = 0, y = 0;
    ItemPoint(e.item, x, y);
    EXPECT_TRUE(PointOnMainMenuEntry(e, x, y, kW, kH)) << e.item;
    const int left = e.right ? kW / 2 + 200 : kW / 2 - 100;
    const double b = MainMenuBase(kH);
    EXPECT_TRUE(PointOnMainMenuEntry(e, left, y, kW, kH));
    EXPECT_FALSE(PointOnMainMenuEntry(e, left - 1, y, kW, kH));
    EXPECT_FALSE(PointOnMainMenuEntry(e, left + 200, y, kW, kH));
    EXPECT_FALSE(PointOnMainMenuEntry(e, x, static_cast<int>(b + 80 + 45 * e.row), kW, kH));  // the edge itself
    EXPECT_TRUE(PointOnMainMenuEntry(e, x, static_cast<int>(b + 81 + 45 * e.row), kW, kH));
  }
  EXPECT_FALSE(MainMenuItemEnabled(ITEM_FIRST_PART_ENDING, 8));
  EXPECT_TRUE(MainMenuItemEnabled(ITEM_FIRST_PART_ENDING, 9));
  EXPECT_FALSE(MainMenuItemEnabled(ITEM_FINAL_ENDING, 98));
  EXPECT_TRUE(MainMenuItemEnabled(ITEM_FINAL_ENDING, 99));
  EXPECT_TRUE(MainMenuItemEnabled(ITEM_HOME_MADE_STAGE, 0));
}

// The two ending songs sit last in the music room and open with their own progress.
TEST(TitleLayout, EndingSongsOfTheMusicRoomOpenWithProgress) {
  const struct {
    int32_t track, progress;
    bool open;
  } cases[] = {{9, 8, false}, {9, 9, true}, {10, 99, false}, {10, 109, false}, {10, 110, true}, {8, 0, true}};
  for (const auto& c : cases) EXPECT_EQ(TrackAvailable(c.track, c.progress), c.open) << c.track << " " << c.progress;
}

// The music files are numbered: each music-room track and each world keeps its file.
TEST(TitleLayout, MusicNumbersOfTheRoomAndTheWorlds) {
  const int32_t room[kMusicCount] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 7, 8};
  for (int k = 0; k < kMusicCount; ++k) EXPECT_EQ(TrackMusicNumber(k), room[k]) << "track " << k;
  const int worlds[kWorldCount] = {1, 2, 3, 4, 5, 6, 9, 10};
  for (int w = 0; w < kWorldCount; ++w) EXPECT_EQ(WorldMusic(w), worlds[w]) << "world " << w;
}

TEST(TitleScene, MenuAppearsAfterTheIntroAndChoosesTheItemLastPointedAt) {
  FakeSceneHost h;
  h.record.progress = 8;
  RunTitle(h, [](FakeSceneHost& host, int f) {
    if (f == 5) {
      PointAtItem(host, ITEM_FROM_THE_BEGINNING);
      host.Press(kKeyLeftButton);  // during the intro: nothing can be chosen yet
    }
    if (f == 7) host.Release(kKeyLeftButton);
    if (f == 20) {
      EXPECT_EQ(host.lastTexts.size(), 5u);  // the panel only
    }
    if (f == kMenuFrame) {
      EXPECT_EQ(host.LastText("beginning stage").r, 0);  // pointed at: green
      EXPECT_EQ(host.LastText("View First-Part Ending").r, 128);  // grey with progress 8
      EXPECT_EQ(host.LastText("View Ending").r, 128);
      PointAtItem(host, ITEM_FIRST_PART_ENDING);  // disabled: never selected by the pointer
    }
    if (f == kMenuFrame + 2) PointAtItem(host, ITEM_OPTIONS);
    if (f == kMenuFrame + 4) {
      EXPECT_EQ(host.LastText("Options").r, 0);  // green
      host.pointerX = 10;                        // onto an empty part of the screen
      host.pointerY = 880;
    }
    if (f == kMenuFrame + 6) host.ClickAt(10, 880, 5);  // held for five frames
    if (f == kMenuFrame + 8) {
      EXPECT_EQ(host.lastTexts.size(), 5u);  // held: no menus
    }
    if (f == kMenuFrame + 15) {
      EXPECT_EQ(host.LastText("　 BGM Vol").r, 255);  // the options screen
      EXPECT_EQ(host.writes, 0);                        // the click did not act there
      host.alive = false;
    }
  });
  EXPECT_EQ(h.Count(5), 1);  // the title jingle, once
  EXPECT_EQ(h.Count(8), 1);
}

TEST(TitleScene, FromTheBeginningEndOfGameAndTheHomeMadeStage) {
  const struct {
    int32_t item;
    int32_t stage;
    int closes;
  } cases[] = {{ITEM_FROM_THE_BEGINNING, 1, 0}, {ITEM_HOME_MADE_STAGE, 299, 0}, {ITEM_END_OF_GAME, -1, 1}};
  for (const auto& c : cases) {
    FakeSceneHost h;
    h.game->stageNumber = 42;
    RunTitle(h, [&](FakeSceneHost& host, int f) {
      if (f == kMenuFrame) PointAtItem(host, c.item);
      if (f == kMenuFrame + 2) host.ClickAt(host.pointerX, host.pointerY);
      if (f == kMenuFrame + 10) host.Press(0x1B);  // Esc during the stars' fade
      if (f == kMenuFrame + 11) host.Release(0x1B);
    });
    EXPECT_EQ(h.game->stageNumber, c.stage) << c.item;
    if (c.stage > 0) {
      EXPECT_EQ(h.GetAsyncKeyState(0x1B), 0);  // forgotten when the stage starts
    }
    EXPECT_EQ(h.closes, c.closes);
    EXPECT_LT(h.frames, kMenuFrame + 200);  // returned (after the stars faded out)
    if (c.stage > 0) {
      EXPECT_EQ(h.music.back(), "fade");
    }
  }
}

TEST(TitleScene, AQuickClickActsInEveryMenu) {
  // Press and release within one frame: the button is up again when the scene reads it.
  auto quickClick = [](FakeSceneHost& h) {
    h.Press(kKeyLeftButton);
    h.Release(kKeyLeftButton);
  };
  const struct Case {
    const char* what;
    int32_t item;
    std::function<void(FakeSceneHost&)> point;
    std::function<bool(const FakeSceneHost&)> acted;
  } cases[] = {
      {"stage select", ITEM_STAGE_SELECT, [](FakeSceneHost& h) { PointAtStage(h, 1); },
       [](const FakeSceneHost& h) { return h.game->stageNumber == 1; }},
      {"options", ITEM_OPTIONS, [](FakeSceneHost& h) { PointAtOption(h, ROW_EFFECTS, 0); },
       [](const FakeSceneHost& h) { return h.record.effects == 0 && h.writes == 1; }},
      {"music room", ITEM_MUSIC_ROOM,
       [](FakeSceneHost& h) {
         h.pointerX = MusicTrackX(kW) + 5;
         h.pointerY = MusicTrackY(1, kH) - 5;
       },
       [](const FakeSceneHost& h) { return !h.music.empty() && h.music.back() == "BGM0001.Marv3"; }},
  };
  for (const Case& c : cases) {
    FakeSceneHost h;
    h.game->stageNumber = 42;
    RunTitle(h, [&](FakeSceneHost& host, int f) {
      if (f == kMenuFrame) PointAtItem(host, c.item);
      if (f == kMenuFrame + 2) quickClick(host);  // opens the screen
      if (f == kMenuFrame + 6) c.point(host);
      if (f == kMenuFrame + 8) quickClick(host);  // acts on it
      if (f == kMenuFrame + 12) host.alive = false;
    });
    EXPECT_TRUE(c.acted(h)) << c.what;
    EXPECT_EQ(h.Count(8), c.item == ITEM_MUSIC_ROOM ? 1 : 2) << c.what;  // each click acted once
  }
}

TEST(TitleScene, JoystickWalksTheMenuAndIgnoresAButtonHeldFromBefore) {
  FakeSceneHost h;
  h.pad.buttons[0] = 1;  // held from the opening
  int downs = 0;
  RunTitle(h, [&](FakeSceneHost& host, int f) {
    if (f == kMenuFrame) {
      EXPECT_EQ(host.game->stageNumber, -1);  // not chosen by the held button
    }
    if (f == kMenuFrame + 1) host.pad.buttons[0] = 0;
    // Down twelve times: from position 1 to position 8 (the home-made stage) and no further.
    if (f > kMenuFrame + 2 && f <= kMenuFrame + 26) {
      host.pad.povDown = (f % 2) == 1;
      downs += host.pad.povDown ? 1 : 0;
    }
    if (f == kMenuFrame + 28) {
      host.pad.povDown = false;
      EXPECT_EQ(host.LastText("original stage play(stagexxx.map)").r, 0);  // highlighted
      host.pad.buttons[0] = 1;
    }
  });
  EXPECT_EQ(downs, 12);
  EXPECT_EQ(h.game->stageNumber, 299);
  EXPECT_EQ(h.Count(7), 8);  // one select sound per step taken
}

TEST(TitleScene, StageSelectOpensStagesByProgress) {
  for (int progress : {0, 110}) {
    FakeSceneHost h;
    h.record.progress = progress;
    RunTitle(h, [&](FakeSceneHost& host, int f) {
      if (f == kMenuFrame) PointAtItem(host, ITEM_STAGE_SELECT);
      if (f == kMenuFrame + 2) host.ClickAt(host.pointerX, host.pointerY);
      if (f == kMenuFrame + 8) {
        const DrawnText s2 = host.LastText("002");
        EXPECT_EQ(s2.a, progress == 0 ? 100 : 255);  // locked stages are faint red
        EXPECT_EQ(host.LastText("110").a, progress == 0 ? 100 : 255);
        PointAtStage(host, 2);
        host.ClickAt(host.pointerX, host.pointerY);
      }
      if (f == kMenuFrame + 12) {
        PointAtStage(host, 110);
        host.ClickAt(host.pointerX, host.pointerY);
      }
      if (f == kMenuFrame + 16) {
        PointAtStage(host, 1);
        host.ClickAt(host.pointerX, host.pointerY);
      }
    });
    EXPECT_EQ(h.game->stageNumber, progress == 0 ? 1 : 2) << progress;
    EXPECT_EQ(h.game->playState, PLAY_PLAYING);
  }
}

TEST(TitleScene, StageSelectJoystickRows) {
  // From stage 90 the cursor goes down to stage 110; from stage 95 it does not move down.
  for (int start : {89, 94}) {
    FakeSceneHost h;
    h.record.progress = 110;
    int moves = 0, phase = 0;
    RunTitle(h, [&](FakeSceneHost& host, int f) {
      PadState& p = host.pad;
      const bool was = p.povDown || p.povRight || p.buttons[0] != 0;
      p.povDown = p.povRight = false;
      p.buttons[0] = 0;
      if (f <= kMenuFrame || was) return;  // every press is let go on the next frame
      switch (phase) {
        case 0:
        case 1: p.povDown = true; ++phase; break;        // to stage select
        case 2: p.buttons[0] = 1; ++phase; break;         // into it, the cursor on stage 1
        case 3:                                           // right to stage start + 1
          p.povRight = true;
          if (++moves == start) ++phase;
          break;
        case 4: p.povDown = true; ++phase; break;
        default: p.buttons[0] = 1; break;  // choose where the cursor is
      }
    });
    EXPECT_EQ(h.game->stageNumber, start == 89 ? 110 : 95) << start;
  }
}

TEST(TitleScene, OptionsWriteTheRecordOncePerPress) {
  FakeSceneHost h;
  int writesAfterHold = -1;
  RunTitle(h, [&](FakeSceneHost& host, int f) {
    if (f == kMenuFrame) PointAtItem(host, ITEM_OPTIONS);
    if (f == kMenuFrame + 2) host.ClickAt(host.pointerX, host.pointerY);
    // The level-01 cell of the music volume, held for thirty frames: one change, one write.
    if (f == kMenuFrame + 6) {
      PointAtOption(host, ROW_MUSIC_VOLUME, 0);
      host.ClickAt(host.pointerX, host.pointerY, 30);
    }
    if (f == kMenuFrame + 40) {
      writesAfterHold = host.writes;
      PointAtOption(host, ROW_EFFECT_VOLUME, 9);  // level 10: the loudest
      host.ClickAt(host.pointerX, host.pointerY);
    }
    if (f == kMenuFrame + 44) {
      PointAtOption(host, ROW_FILTERING, 4);
      host.ClickAt(host.pointerX, host.pointerY, 10);
    }
    if (f == kMenuFrame + 60) {
      PointAtOption(host, ROW_EFFECTS, 0);
      host.ClickAt(host.pointerX, host.pointerY);
    }
    if (f == kMenuFrame + 64) {
      // The filtering-0 word ends before the next cell's text.
      const std::string none = OptionsTextsFor(host.record.language)->filteringNone;
      EXPECT_NE(host.LastText(none).r, -1) << "not drawn";
      EXPECT_LT(host.LastText(none).x + host.TextWidth(none), host.LastText("×2").x) << none;
      EXPECT_EQ(host.LastText("×2").x, OptionCellX(1, host.width));
      EXPECT_EQ(host.LastText("OFF").r, 0);  // pointed at: green
      host.pointerX = 10;
      host.pointerY = 10;
    }
    if (f == kMenuFrame + 66) {
      EXPECT_EQ(host.LastText("OFF").b, 0);  // the current value: yellow
      host.Press(kKeyRightButton);
    }
    if (f == kMenuFrame + 67) host.Release(kKeyRightButton);
    if (f == kMenuFrame + 70) host.alive = false;
  });
  EXPECT_EQ(writesAfterHold, 1);
  EXPECT_EQ(h.record.bgmVolumeIndex, 9);
  EXPECT_EQ(h.record.seVolumeIndex, 0);
  EXPECT_EQ(h.record.anisotropyIndex, 4);
  EXPECT_EQ(h.reloads, 1);
  EXPECT_EQ(h.record.effects, 0);
  EXPECT_EQ(h.writes, 4);
  EXPECT_EQ(h.levelsSet, (std::vector<int32_t>{90, 1}));  // music to level 9, effects to level 0
  EXPECT_EQ(h.Count(9), 1);                                // back to the main menu
}

TEST(TitleScene, OptionsJoystickAndTheLanguageDialog) {
  FakeSceneHost h;
  h.record.anisotropyIndex = 4;
  h.onLanguageDialog = [](FakeSceneHost& host) { host.record.language = LANGUAGE_JAPANESE; };
  int step = 0;
  RunTitle(h, [&](FakeSceneHost& host, int f) {
    // A scripted sequence of pad states, one every other frame.
    static const struct {
      bool up, down, left, right, b0, b1;
    } pads[] = {
        {0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0},  // to options
        {0, 0, 0, 0, 1, 0},                                            // choose it
        {0, 0, 1, 0, 0, 0},                                            // music: quieter (index 1)
        {0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0},                        // to filtering
        {0, 0, 1, 0, 0, 0},                                            // at x16: left does nothing
        {0, 0, 0, 1, 0, 0},                                            // right: x8
        {0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0},                        // to language
        {0, 0, 0, 0, 1, 0},                                            // the dialog
        {0, 0, 0, 0, 0, 1},                                            // back, once let go
    };
    if (f < kMenuFrame || f % 2 != 0) {
      host.pad.povUp = host.pad.povDown = host.pad.povLeft = host.pad.povRight = false;
      host.pad.buttons[0] = host.pad.buttons[1] = 0;
      return;
    }
    if (step >= static_cast<int>(sizeof pads / sizeof pads[0])) {
      if (f > kMenuFrame + 60) host.alive = false;
      return;
    }
    const auto& p = pads[step++];
    host.pad.povUp = p.up;
    host.pad.povDown = p.down;
    host.pad.povLeft = p.left;
    host.pad.povRight = p.right;
    host.pad.buttons[0] = p.b0;
    host.pad.buttons[1] = p.b1;
  });
  EXPECT_EQ(h.record.bgmVolumeIndex, 1);
  EXPECT_EQ(h.record.anisotropyIndex, 3);
  EXPECT_EQ(h.reloads, 1);
  EXPECT_EQ(h.languageDialogs, 1);
  EXPECT_EQ(h.dialogsInsideAFrame, 0);  // opened once the frame was presented
  EXPECT_EQ(h.record.language, 0);
  EXPECT_EQ(h.fonts, (std::vector<std::string>{"MS 明朝"}));
  EXPECT_EQ(h.writes, 3);
  EXPECT_EQ(h.Count(9), 1);
}

TEST(TitleScene, MusicRoomAsksForLockedSongs) {
  const struct {
    int32_t progress;
    bool answer;
    int questions;
    const char* last;
  } cases[] = {{8, false, 1, "BGM0000.Marv3"}, {8, true, 1, "BGM0007.Marv3"}, {9, false, 0, "BGM0007.Marv3"}};
  for (const auto& c : cases) {
    FakeSceneHost h;
    h.record.progress = c.progress;
    h.answerYes = c.answer;
    RunTitle(h, [&](FakeSceneHost& host, int f) {
      if (f == kMenuFrame) PointAtItem(host, ITEM_MUSIC_ROOM);
      if (f == kMenuFrame + 2) host.ClickAt(host.pointerX, host.pointerY);
      if (f == kMenuFrame + 6) {
        host.pointerX = MusicTrackX(kW) + 5;
        host.pointerY = MusicTrackY(kRoomFirstPartEndingTrack, kH) - 5;
        host.ClickAt(host.pointerX, host.pointerY, 20);  // held: asked once
      }
      if (f == kMenuFrame + 30) {
        EXPECT_EQ(host.LastText("First-Part Ending").r, c.progress < 9 ? 255 : 0);
        EXPECT_EQ(host.LastText("ending").r, 128);  // track 10 is grey before progress 99
        host.alive = false;
      }
    });
    EXPECT_EQ(h.questions, c.questions);
    EXPECT_EQ(h.dialogsInsideAFrame, 0);
    EXPECT_EQ(h.music.back(), c.last);
    if (c.questions > 0) {
      EXPECT_NE(h.lastQuestion.find("first part"), std::string::npos);
    }
  }
}

}  // namespace
