// Pixel checks of the grid drawing.
#include <gtest/gtest.h>

#include "tools/stage_editor/grid_raster.h"

namespace {

constexpr uint32_t kBlack = Rgb(0, 0, 0);
constexpr uint32_t kWhite = Rgb(255, 255, 255);
constexpr uint32_t kGreen = Rgb(0, 255, 0);
constexpr uint32_t kYellow = Rgb(255, 255, 0);
constexpr uint32_t kNavy = Rgb(0, 0, 128);
constexpr uint32_t kBelt = Rgb(0, 255, 190);
constexpr uint32_t kRed = Rgb(255, 0, 0);

class GridRaster : public ::testing::Test {
 protected:
  StageImage stage{};
  LayerVisibility show;
  PixelBuffer out{kGridPixels, kGridPixels};
  int cursorColumn = 30, cursorRow = 30;

  GridRaster() { stage.startColumn = stage.startRow = NO_START; }
  void Draw() { DrawGrid(out, stage, show, cursorColumn, cursorRow); }
  // Pixel (x, y) of cell (row, column).
  uint32_t Px(int row, int column, int x, int y) const { return out.at(column * 20 + x, row * 20 + y); }
  int Count(uint32_t colour) const {
    int n = 0;
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x) n += out.at(x, y) == colour;
    return n;
  }
};

TEST_F(GridRaster, FloorSquaresLeaveTheGridGap) {
  stage.floor[2][3] = FLOOR_PLAIN;
  stage.floor[2][4] = FLOOR_PLAIN;
  Draw();
  EXPECT_EQ(Px(2, 3, 0, 0), kGreen);
  EXPECT_EQ(Px(2, 3, 18, 18), kGreen);
  EXPECT_EQ(Px(2, 3, 19, 5), kBlack);  // the column between two floor cells
  EXPECT_EQ(Px(2, 3, 5, 19), kBlack);
  EXPECT_EQ(Px(2, 4, 0, 5), kGreen);
  EXPECT_EQ(Count(kGreen), 2 * 19 * 19);
}

TEST_F(GridRaster, OneWayAndBeltMarks) {
  struct Case {
    int8_t code;
    uint32_t fill;
    int markX, markY;  // top-left pixel of the 2 x 2 mark
  } cases[] = {{FLOOR_ONE_WAY_UP, kGreen, 10, 0},    {FLOOR_ONE_WAY_LEFT, kGreen, 0, 10},
               {FLOOR_ONE_WAY_DOWN, kGreen, 10, 17}, {FLOOR_ONE_WAY_RIGHT, kGreen, 17, 10},
               {FLOOR_BELT_UP, kBelt, 10, 0},        {FLOOR_BELT_RIGHT, kBelt, 17, 10},
               {FLOOR_BELT_DOWN, kBelt, 10, 17},     {FLOOR_BELT_LEFT, kBelt, 0, 10}};
  for (const Case& c : cases) {
    stage.floor[5][5] = c.code;
    Draw();
    EXPECT_EQ(Count(kYellow), 4) << int(c.code);
    EXPECT_EQ(Px(5, 5, c.markX, c.markY), kYellow) << int(c.code);
    EXPECT_EQ(Px(5, 5, c.markX + 1, c.markY + 1), kYellow) << int(c.code);
    EXPECT_EQ(Px(5, 5, 5, 5), c.fill) << int(c.code);
  }
}

TEST_F(GridRaster, WallOverFloor) {
  stage.floor[8][9] = FLOOR_PLAIN;
  stage.wall[8][9] = WALL_PASSABLE;
  Draw();
  EXPECT_EQ(Px(8, 9, 0, 0), kGreen);
  EXPECT_EQ(Px(8, 9, 17, 17), kGreen);
  EXPECT_EQ(Px(8, 9, 2, 2), kRed);
  EXPECT_EQ(Px(8, 9, 15, 15), kRed);
  EXPECT_EQ(Px(8, 9, 16, 16), kGreen);
  for (int y = 4; y < 11; ++y) EXPECT_EQ(Px(8, 9, 10, y), kWhite) << y;
  EXPECT_EQ(Px(8, 9, 10, 11), kRed);
  EXPECT_EQ(Px(8, 9, 11, 5), kRed);

  stage.wall[8][9] = WALL_SOLID;
  Draw();
  EXPECT_EQ(Px(8, 9, 10, 5), Rgb(62, 43, 181));
  show.wall = false;
  Draw();
  EXPECT_EQ(Px(8, 9, 10, 5), kGreen);
}

TEST_F(GridRaster, CirclesAndCodesThatDrawNothing) {
  stage.floor[1][1] = FLOOR_GOAL;
  stage.floor[1][3] = FLOOR_SPRING;
  Draw();
  EXPECT_EQ(Px(1, 1, 9, 9), Rgb(0, 255, 255));
  EXPECT_EQ(Px(1, 1, 9, 0), kWhite);  // the cursor pen outlines the circle
  EXPECT_EQ(Px(1, 3, 9, 9), kBlack);
  EXPECT_EQ(Px(1, 3, 18, 9), kWhite);

  // Arrow baggage turned in play, a pit in the ground, block codes other than 1, floor 19+.
  StageImage quiet{};
  quiet.startColumn = quiet.startRow = NO_START;
  for (int8_t b : {3, 4, 5}) quiet.baggage[10][b] = b;
  quiet.ground[11][1] = GROUND_PIT;
  quiet.block1[12][1] = 2;
  quiet.block2[12][2] = 11;
  quiet.floor[13][1] = 19;
  quiet.floor[13][2] = -1;
  quiet.wall[13][3] = 12;
  show.ground = true;
  stage = quiet;
  Draw();
  EXPECT_EQ(Count(kBlack) + Count(kWhite), kGridPixels * kGridPixels);
}

TEST_F(GridRaster, StartCellAndCursor) {
  show = LayerVisibility{false, false, false, false, false, false, false};
  stage.floor[0][0] = FLOOR_PLAIN;
  stage.startColumn = 4;
  stage.startRow = 2;
  cursorColumn = 0;
  cursorRow = 0;
  Draw();
  // Only the start cell and the cursor.
  EXPECT_EQ(Px(2, 4, 6, 6), kWhite);
  EXPECT_EQ(Px(2, 4, 7, 7), kWhite);
  EXPECT_EQ(Px(2, 4, 8, 8), kBlack);
  // The cursor at the top-left border: the pen is cut at the buffer's edge.
  EXPECT_EQ(out.at(0, 0), kWhite);
  EXPECT_EQ(out.at(2, 10), kWhite);
  EXPECT_EQ(out.at(3, 10), kBlack);
  EXPECT_EQ(out.at(16, 10), kWhite);
  EXPECT_EQ(out.at(20, 10), kWhite);
  EXPECT_EQ(out.at(21, 10), kBlack);
  const int cursorTopLeft = Count(kWhite) - 4;
  EXPECT_EQ(cursorTopLeft, 21 * 21 - 13 * 13);

  // At the bottom-right border, and with no start cell (255, 255), nothing else is drawn.
  cursorColumn = cursorRow = 59;
  stage.startColumn = stage.startRow = NO_START;
  Draw();
  EXPECT_EQ(out.at(1199, 1199), kWhite);
  EXPECT_EQ(out.at(1180, 1190), kWhite);
  EXPECT_EQ(out.at(1183, 1190), kBlack);
  EXPECT_EQ(out.at(1177, 1190), kBlack);
  EXPECT_EQ(Count(kWhite), 22 * 22 - 13 * 13);
}

TEST_F(GridRaster, StartBytesOutsideTheGridDrawNothing) {
  show = LayerVisibility{false, false, false, false, false, false, false};
  for (auto [column, row] : {std::pair<int8_t, int8_t>{60, 59}, {59, 60}, {-1, 0}, {127, 127}, {-128, 5}}) {
    stage.startColumn = column;
    stage.startRow = row;
    Draw();
    EXPECT_EQ(Count(kWhite), 23 * 23 - 13 * 13) << int(column) << "," << int(row);
  }
}

TEST_F(GridRaster, FillsAreClippedToTheBuffer) {
  PixelBuffer small(30, 30);
  small.Fill(-100, -100, 1000, 5, kRed);
  small.FrameRect(20, 20, 39, 39, kWhite, 5);
  small.Circle(-10, 25, 9, 44, kNavy, kWhite, 5);
  EXPECT_EQ(small.at(29, 0), kRed);
  EXPECT_EQ(small.at(19, 29), kWhite);
  EXPECT_EQ(small.at(29, 19), kWhite);
  EXPECT_EQ(small.at(25, 25), kBlack);
  EXPECT_EQ(small.at(0, 29), kNavy);
  // A grid drawn into a buffer smaller than the grid stays inside it.
  StageImage full{};
  std::fill(&full.floor[0][0], &full.floor[0][0] + kGridCells, int8_t{FLOOR_GOAL});
  DrawGrid(small, full, LayerVisibility{}, 59, 59);
  EXPECT_EQ(small.at(9, 9), Rgb(0, 255, 255));
}

}  // namespace
