// The HUD's lines and the minimap.
#include <gtest/gtest.h>

#include <cstring>

#include "formats/save_data.h"  // kLanguageCount, Language
#include "game/play/hud.h"

namespace {

// The steps, best steps and best time are fixed for every case. Only the language, stage number
// and ticks vary. bestTime 359999999 ms is the 99:59:59.999 seen in the expected lines.
HudValues Values(int language, int stage, int ticks) {
  HudValues v;
  v.language = language;
  v.stageNumber = stage;
  v.ticks = ticks;
  v.goalFilled = 2;
  v.goalTotal = 3;
  v.stepCount = 1234;
  v.bestSteps = 99999;
  v.elapsedTime = 3723456;  // 1 h 2 min 3.456 s
  v.bestTime = 359999999;
  v.world = WORLD_UNDERWATER;
  return v;
}

// Each case gives a language, stage and ticks per frame, and all five expected lines. The frame
// rate in the first line follows the ticks: 1 gives 60fps, 3 gives 20 and 7 gives 8.
TEST(Hud, GoldenLines) {
  struct Case {
    int language, stage, ticks;
    const char* lines[5];
  } cases[] = {
      {1, 7, 1,
       {"Stage 007  60fps", "place to put things 02/03", "steps\u3000        01,234/fastest       99,999",
        "time  \u3000 01:02:03.456/fastest 99:59:59.999", "World Under the Sea"}},
      {0, 100, 3,
       {"ステージ 100  20fps", "置き場所 02/03個", "歩数\u3000\u3000     01,234歩/最速     99,999歩",
        "タイム\u3000 01:02:03.456/最速 99:59:59.999", "海中の世界"}},
      {4, 101, 7,
       {"étape supplémentaire 101   8fps", "chambre d'amis 02/03pièce",
        "nombre de pas\u3000\u3000     01,234étape/le plus rapide     99,999détape",
        "temps \u3000 01:02:03.456/le plus rapide 99:59:59.999", "Monde sous-marin"}},
      {8, 299, 10,
       {"المسرح المحلي d   6fps", "موقع التخزين d 02/03", "عدد الخطوات\u3000\u3000d  01,234/أسرع   d 99,999",
        "الوقت\u3000d 01:02:03.456/أسرع d 99:59:59.999", "العالم التحمائي"}},
  };
  // Besides the text, every line must be drawn at x 10, 30 pixels below the line above, starting
  // at y 10.
  for (const Case& c : cases) {
    const auto lines = HudLines(Values(c.language, c.stage, c.ticks));
    for (int i = 0; i < kHudLines; ++i) {
      EXPECT_EQ(lines[i].text, c.lines[i]) << "language " << c.language << " line " << i;
      EXPECT_TRUE(lines[i].drawn);
      EXPECT_EQ(lines[i].x, 10);
      EXPECT_EQ(lines[i].y, 10 + 30 * i);
    }
  }
}

// The expected rates equal 60 divided by the ticks, rounded down. For example, 9 and 10 ticks both
// give 6. Stage 299 and stage 110 switch to their own stage labels.
TEST(Hud, FrameRateStageFormatsAndUnknownLanguage) {
  const int fps[] = {60, 30, 20, 15, 12, 10, 8, 7, 6, 6};
  for (int t = 1; t <= 10; ++t) EXPECT_EQ(HudFrameRate(t), fps[t - 1]);
  EXPECT_EQ(HudLines(Values(1, 299, 1))[0].text, "Homemade Stage  60fps");
  EXPECT_EQ(HudLines(Values(1, 110, 2))[0].text, "Extra Stage 110  30fps");
  EXPECT_EQ(HudLines(Values(2, 5, 1))[0].text, "阶段     005  60fps");
  HudValues zero = Values(1, 1, 1);
  zero.stepCount = 0;
  zero.elapsedTime = 0;
  EXPECT_EQ(HudLines(zero)[3].text, "time  \u3000 00:00:00.000/fastest 99:59:59.999");
  // Out-of-range languages, including the count itself and -1, leave the first four lines undrawn.
  // The fifth is still drawn, as an empty string.
  for (int language : {kLanguageCount, 40, -1}) {
    const auto lines = HudLines(Values(language, 7, 1));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(lines[i].drawn);
    EXPECT_TRUE(lines[4].drawn);
    EXPECT_EQ(lines[4].text, "");
  }
  EXPECT_EQ(WorldName(1, 8), "");
  EXPECT_EQ(WorldName(11, 0), "ផ្លូវឥដ្ឋ");
}

// Zeroes every byte, so every layer of every cell holds code 0.
StageImage Empty() {
  StageImage s;
  std::memset(&s, 0, sizeof s);
  return s;
}

// With no floor the bounds come back inverted, the minimum above the maximum. One floor cell
// widens by two cells each way: row 10 gives 8 to 12. Hole cells count as floor, and the bounds
// stop at 0 and 59.
TEST(Minimap, Bounds) {
  StageImage s = Empty();
  MinimapBounds b = ComputeMinimapBounds(s);  // no floor at all
  EXPECT_EQ(b.minRow, 57);
  EXPECT_EQ(b.minCol, 57);
  EXPECT_EQ(b.maxRow, 2);
  EXPECT_EQ(b.maxCol, 2);

  s.floor[10][20] = FLOOR_PLAIN;
  b = ComputeMinimapBounds(s);
  EXPECT_EQ(b.minRow, 8);
  EXPECT_EQ(b.maxRow, 12);
  EXPECT_EQ(b.minCol, 18);
  EXPECT_EQ(b.maxCol, 22);

  std::memset(s.floor, FLOOR_HOLE, sizeof s.floor);
  b = ComputeMinimapBounds(s);
  EXPECT_EQ(b.minRow, 0);
  EXPECT_EQ(b.minCol, 0);
  EXPECT_EQ(b.maxRow, 59);
  EXPECT_EQ(b.maxCol, 59);
}

// Any baggage gives the same colour on every floor listed, even no floor or a hole. Wall 1 on no
// floor or on ice is not drawn, while walls 1 and 11 on plain floor share a colour.
TEST(Minimap, CellColours) {
  struct Case {
    int floor, wall, baggage;
    bool drawn;
    uint32_t colour;
  } cases[] = {
      {FLOOR_GOAL, 0, 1, true, 0xDB162D},  {FLOOR_ICE, 0, 2, true, 0xDB162D},  {FLOOR_HOLE, 0, 1, true, 0xDB162D},
      {FLOOR_NONE, 0, 1, true, 0xDB162D},  {FLOOR_ICE, 0, 0, true, 0x1B38E6},  {FLOOR_NONE, 1, 0, false, 0},
      {FLOOR_PLAIN, 1, 0, true, 0xC9671C}, {FLOOR_PLAIN, 11, 0, true, 0xC9671C}, {FLOOR_GOAL, 0, 0, true, 0x91F00C},
      {FLOOR_SPRING, 0, 0, true, 0x91F00C}, {FLOOR_BELT_UP, 0, 0, true, 0x91F00C}, {FLOOR_ICE, 1, 0, false, 0},
  };
  for (const Case& c : cases) {
    uint32_t colour = 0;
    EXPECT_EQ(MinimapCellColour(c.floor, c.wall, c.baggage, colour), c.drawn) << c.floor << " " << c.wall;
    if (c.drawn) { EXPECT_EQ(colour, c.colour) << c.floor << " " << c.wall << " " << c.baggage; }
  }
}

// Floor at rows 10 to 12 of column 20 gives bounds 8 to 14 by 18 to 22: seven rows of 220 / 7 = 31
// and five columns of 220 / 5 = 44.
TEST(Minimap, LayoutOfPanelCellsAndPlayer) {
  EXPECT_EQ(MinimapSide(1600), 220);
  EXPECT_EQ(MinimapSide(1920), 270);

  // A floor one cell wide: five columns of 220 / 5; three rows of floor give seven rows.
  StageImage s = Empty();
  for (int r = 10; r <= 12; ++r) s.floor[r][20] = FLOOR_PLAIN;
  s.wall[11][20] = WALL_SOLID;
  const MinimapBounds b = ComputeMinimapBounds(s);
  std::vector<SpriteRect> rects;
  // The player at 11 * 12 and 20 * 12 lands in the wall's cell at row 11, column 20. The rects are
  // the panel, the three cells and the player.
  LayoutMinimap(s, b, 1600, 11 * 12.0f, 20 * 12.0f, rects);
  ASSERT_EQ(rects.size(), 1u + 3u + 1u);
  const SpriteRect& panel = rects[0];
  EXPECT_EQ(panel.alpha, 100);
  EXPECT_EQ(panel.colour, 0u);
  EXPECT_EQ(panel.left, 1380);
  EXPECT_EQ(panel.right, 1600);
  EXPECT_EQ(panel.top, 0);
  EXPECT_EQ(panel.bottom, 220);
  // Row 10 is the third row of the panel, column 20 the third column.
  const int cw = 220 / 5, ch = 220 / 7;
  EXPECT_EQ(rects[1].left, 1380 + 2 * cw);
  EXPECT_EQ(rects[1].right, 1380 + 3 * cw);
  EXPECT_EQ(rects[1].top, 2 * ch);
  EXPECT_EQ(rects[1].bottom, 3 * ch);
  EXPECT_EQ(rects[1].colour, kMinimapFloor);
  EXPECT_EQ(rects[2].colour, kMinimapWall);
  EXPECT_EQ(rects[2].top, 3 * ch);
  const SpriteRect& player = rects.back();
  EXPECT_EQ(player.colour, kMinimapPlayer);
  EXPECT_EQ(player.alpha, 190);
  EXPECT_EQ(player.top, rects[2].top);
  EXPECT_EQ(player.left, rects[2].left);

  // A player outside the bounds is still drawn; a stage without floor draws empty cells.
  LayoutMinimap(Empty(), ComputeMinimapBounds(Empty()), 1600, 0.0f, 0.0f, rects);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[1].left, rects[1].right);
  EXPECT_EQ(rects[1].top, rects[1].bottom);
}

}  // namespace
