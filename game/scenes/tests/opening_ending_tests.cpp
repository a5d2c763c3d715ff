// The opening's timeline and skips, the ending rolls' timing and texts, and leaving the game
// from inside an ending replay.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/scenes/ending_roll.h"
#include "game/scenes/opening.h"
#include "game/scenes/scenes.h"
#include "game/scenes/tests/fake_scene_host.h"
#include "game/scenes/title_layout.h"
#include "tests/support/run_program.h"
#include "tools/settings/tuner_texts.h"

namespace {

int LogoDraws(const std::vector<DrawnSprite>& sprites) {
  int n = 0;
  for (const DrawnSprite& s : sprites) n += s.slot == 1 ? 1 : 0;
  return n;
}

TEST(Opening, LogoTimelineJingleAndTheTitleAfterIt) {
  EXPECT_EQ(OpeningLogoOpacity(300), -1);
  EXPECT_EQ(OpeningLogoOpacity(302), 2);
  EXPECT_EQ(OpeningLogoOpacity(600), 255);
  EXPECT_EQ(OpeningLogoOpacity(802), 254);
  EXPECT_EQ(OpeningLogoOpacity(1100), 0);
  EXPECT_EQ(OpeningLogoOpacity(1101), -1);

  // Frames of 3 ticks: t runs 250, 256, ...; the jingle once, the title scene at t 1150.
  FakeSceneHost h;
  h.workMs = 40;
  int titleFrame = 0;
  h.onFrame = [&](FakeSceneHost& host, int f) {
    if (titleFrame == 0 && host.music.size() > 0) titleFrame = f;  // the title scene starts its music
    if (titleFrame != 0) host.alive = false;
  };
  OpeningSequence(h);
  EXPECT_EQ(h.Count(4), 1);
  EXPECT_EQ(titleFrame, 152);  // 151 opening frames (t 250 to 1150), then the title's first
}

TEST(Opening, SkippedByAClickOrTheJoystick) {
  const struct {
    bool focus, click, quickClick, button, skipped;
  } cases[] = {{true, true, false, false, true},
               {false, true, false, false, false},
               {false, false, false, true, true},
               {true, false, true, false, true}};  // down and up again within the first frame
  for (const auto& c : cases) {
    FakeSceneHost h;
    h.focus = c.focus;
    if (c.click) h.Press(kKeyLeftButton);
    h.pad.buttons[0] = c.button ? 1 : 0;
    int firstTitleFrame = 0, logos = 0;
    h.onFrame = [&](FakeSceneHost& host, int f) {
      if (c.quickClick && f == 1) {
        host.Press(kKeyLeftButton);
        host.Release(kKeyLeftButton);
      }
      logos += LogoDraws(host.lastSprites);
      if (firstTitleFrame == 0 && !host.music.empty()) firstTitleFrame = f;
      if (f == 600) host.alive = false;
    };
    OpeningSequence(h);
    if (c.skipped) {
      EXPECT_EQ(firstTitleFrame, 2);  // the first frame is presented, then the title
      EXPECT_EQ(logos, 0);
      EXPECT_EQ(h.Count(4), 0);
    } else {
      EXPECT_EQ(firstTitleFrame, 452);  // 451 opening frames (t 250 to 1150)
      EXPECT_EQ(h.Count(4), 1);
    }
  }
}

// Steps of a roll until it ends (first part) or its lines are done (final), at `ticks` a frame.
int StepsToEnd(RollKind kind, int ticks, int* frames = nullptr) {
  EndingRoll roll(kind);
  int n = 0;
  for (;;) {
    ++n;
    const EndingRoll::Result r = roll.Frame(ticks, [](int32_t, int32_t, int32_t) {});
    if (r == EndingRoll::Result::Ended || roll.done()) break;
  }
  if (frames != nullptr) *frames = n;
  return roll.steps();
}

TEST(EndingRoll, FirstPartEndsAtStep1201AndTheFinalLinesAt4101) {
  int frames = 0;
  EXPECT_EQ(StepsToEnd(RollKind::FirstPart, 1, &frames), 1201);
  EXPECT_EQ(frames, 2401);  // a step every second frame at 60 frames per second
  EXPECT_EQ(StepsToEnd(RollKind::FirstPart, 2, &frames), 1201);
  EXPECT_EQ(frames, 1201);  // at 30: a step every frame, as long as at 60
  EXPECT_EQ(StepsToEnd(RollKind::FirstPart, 3, &frames), 1201);
  EXPECT_EQ(frames, 1201);  // at 20: a step every frame, so it takes longer
  EXPECT_EQ(StepsToEnd(RollKind::Final, 1), 4101);
}

TEST(EndingRoll, LinesRiseFadeAndAtMostSixShow) {
  EndingRoll roll(RollKind::Final);
  int maxVisible = 0;
  int32_t line0Opacity = -1, line0Y = 0;
  for (int step = 0; step < 700; ++step) {
    int visible = 0;
    roll.Frame(2, [&](int32_t row, int32_t y, int32_t opacity) {
      ++visible;
      if (row == 0) {
        line0Opacity = opacity;
        line0Y = y;
      }
    });
    maxVisible = std::max(maxVisible, visible);
    if (step == 127) {
      EXPECT_EQ(line0Opacity, 255);  // faded in over 128 steps
    }
    if (step == 300) {
      EXPECT_EQ(line0Y, 150 - 300);  // one pixel a step
    }
    if (step == 527) {
      EXPECT_EQ(line0Opacity, 0);   // faded out from step 400
    }
  }
  EXPECT_EQ(maxVisible, 6);
}

TEST(EndingTexts, EveryLanguageHasItsRowsInTheirSlots) {
  for (int language = 0; language < kLanguageCount; ++language) {
    for (RollKind kind : {RollKind::FirstPart, RollKind::Final}) {
      const std::vector<std::string>& rows = EndingRows(kind, language);
      const bool first = kind == RollKind::FirstPart;
      ASSERT_EQ(rows.size(), first ? 13u : 42u) << language;
      for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& r = rows[i];
        // UTF-16 units: one per character, two beyond the basic plane.
        size_t units = 0;
        for (unsigned char c : r) units += (c & 0xC0) != 0x80 ? ((c >= 0xF0) ? 2 : 1) : 0;
        EXPECT_LT(units, static_cast<size_t>(EndingRowWidth(kind, language))) << language << " row " << i;
        const bool blank = first ? (i >= 4 && i <= 6) || i >= 8
                                 : i == 10 || i == 11 || (i >= 13 && i <= 30 && (i - 13) % 3 == 0) || i == 31 ||
                                       i == 32 || i == 34 || i >= 37;
        EXPECT_EQ(r == " ", blank) << language << " row " << i << ": " << r;
      }
      if (!first) {  // the year the settings tool's About box gives
        const std::string about = kAboutYears;
        EXPECT_NE(rows[35].find(about.substr(about.size() - 4)), std::string::npos) << language;
      }
    }
  }
  EXPECT_TRUE(EndingRows(RollKind::Final, 12).empty());

  std::vector<std::string> a, b;
  std::string error;
  EXPECT_FALSE(ParseEndingText("[first-part]\nx\n[final]\n[end]\n", a, b, &error));
  EXPECT_NE(error.find("1 rows, not 13"), std::string::npos);
}

// The first-part ending opens as soon as the progress reaches kFirstPartEndingProgress, in the
// middle of the first world. Every language's message names that many stages cleared (in Western
// or its own script's digits) and sends the player on through the rest of Brick Street: so those
// stages are all Brick Street, and the next one is too.
TEST(EndingTexts, TheFirstPartSpeaksOfTheMomentItOpens) {
  auto worldOf = [](int stage) {
    char name[64];
    std::snprintf(name, sizeof name, "content/stages/stage%03d.txt", stage);
    std::ifstream in(SourceFolder() + name);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("world ", 0) == 0) return std::stoi(line.substr(6));
    return -1;
  };
  for (int n = 1; n <= kFirstPartEndingProgress + 1; ++n) EXPECT_EQ(worldOf(n), 0) << "stage " << n;

  // The number in each digit set the texts use: Western, Arabic-Indic, Extended Arabic-Indic
  // (Urdu), Myanmar, Khmer.
  const std::string number = std::to_string(kFirstPartEndingProgress);
  std::vector<std::string> spellings{number};
  for (unsigned zero : {0x0660u, 0x06F0u, 0x1040u, 0x17E0u}) {
    std::string digits;
    for (char c : number) {
      const unsigned u = zero + static_cast<unsigned>(c - '0');  // two or three bytes in UTF-8
      if (u < 0x800) digits += {static_cast<char>(0xC0 | u >> 6), static_cast<char>(0x80 | (u & 0x3F))};
      else
        digits += {static_cast<char>(0xE0 | u >> 12), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                   static_cast<char>(0x80 | (u & 0x3F))};
    }
    spellings.push_back(digits);
  }
  for (int language = 0; language < kLanguageCount; ++language) {
    const std::vector<std::string>& rows = EndingRows(RollKind::FirstPart, language);
    ASSERT_EQ(rows.size(), static_cast<size_t>(kFirstPartRows));
    const std::string message = rows[0] + rows[1] + rows[2] + rows[3];
    bool named = false;
    for (const std::string& s : spellings) named = named || message.find(s) != std::string::npos;
    EXPECT_TRUE(named) << "language " << language << ": " << message;
  }
}

TEST(EndingRoll, FinalEndingWaitsForTheTitleThenRunsTheOpening) {
  FakeSceneHost h;
  h.workMs = 40;  // a step every frame
  h.Press(kKeyLeftButton);  // held from the start: acts only once the title picture is whole
  int titleFirst = 0, clicked = 0;
  h.onFrame = [&](FakeSceneHost& host, int f) {
    for (const DrawnSprite& s : host.lastSprites)
      if (s.slot == 2 && titleFirst == 0) titleFirst = f;
    if (clicked == 0 && host.music.size() == 2) clicked = f;  // the first frame after the click
    if (f > 6000) host.alive = false;
  };
  FinalEnding(h);
  EXPECT_EQ(titleFirst, 4102);  // once the lines are done (a step a frame)
  // The picture is whole after 255 ticks (85 frames); the held click acts in that frame, whose
  // place the first frame of the stars fading out takes.
  EXPECT_EQ(clicked, 4102 + 84);
  // The song, its fade at the click, then the opening's title scene with the title music.
  EXPECT_EQ(h.music, (std::vector<std::string>{"BGM0008.Marv3", "fade", "BGM0000.Marv3"}));
}

TEST(EndingRoll, OnlyAQuickClickMadeOnceTheTitleIsWholeEndsIt) {
  FakeSceneHost h;
  h.workMs = 40;  // a step every frame
  int clicked = 0;
  h.onFrame = [&](FakeSceneHost& host, int f) {
    if (f == 100 || f == 4150 || f == 4200) {  // during the lines, while the title fades in, then
      host.Press(kKeyLeftButton);
      host.Release(kKeyLeftButton);
    }
    if (clicked == 0 && host.music.size() == 2) clicked = f;
    if (f > 6000) host.alive = false;
  };
  FinalEnding(h);
  EXPECT_EQ(clicked, 4201);
}

TEST(EndingReplay, EndOfGameInTheNestedTitleEndsTheGameCleanly) {
  FakeSceneHost h;
  h.record.progress = 110;
  h.workMs = 40;
  const MenuEntry* finalEnding = nullptr;
  const MenuEntry* endOfGame = nullptr;
  for (const MenuEntry& e : kMainMenu) {
    if (e.item == ITEM_FINAL_ENDING) finalEnding = &e;
    if (e.item == ITEM_END_OF_GAME) endOfGame = &e;
  }
  h.onFrame = [&](FakeSceneHost& host, int f) {
    if (f == 20) {
      host.pointerX = MainMenuTextX(*finalEnding, 1600) + 10;
      host.pointerY = MainMenuTextY(*finalEnding, 900) - 5;
    }
    if (f == 22) host.ClickAt(host.pointerX, host.pointerY);
    // Once the roll has started: point at "end of game" and hold the button from then on; the
    // roll's title picture, the opening and the nested title scene all take that click.
    if (f == 400) {
      host.pointerX = MainMenuTextX(*endOfGame, 1600) + 10;
      host.pointerY = MainMenuTextY(*endOfGame, 900) - 5;
      host.Press(kKeyLeftButton);
    }
    if (f > 8000) host.alive = false;
  };
  TitleScene(h);
  EXPECT_EQ(h.closes, 1);
  EXPECT_EQ(h.game->stageNumber, -1);
  EXPECT_EQ(h.frames, h.framesAtClose);       // not one frame after the close
  EXPECT_EQ(h.music.size(), h.musicAtClose);  // and no music started again
  EXPECT_LT(h.frames, 8000);
}

}  // namespace
