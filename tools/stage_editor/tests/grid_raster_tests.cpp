// Pixel checks of the grid drawing, and redraws of a change against whole redraws.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include "tools/stage_editor/grid_raster.h"
#include "tools/stage_editor/tests/sample_grids.h"

namespace {

constexpr uint32_t kBlack = Rgb(0, 0, 0);
constexpr uint32_t kWhite = Rgb(255, 255, 255);
constexpr uint32_t kGreen = Rgb(0, 255, 0);
constexpr uint32_t kYellow = Rgb(255, 255, 0);
constexpr uint32_t kNavy = Rgb(0, 0, 128);
constexpr uint32_t kBelt = Rgb(0, 255, 190);
constexpr uint32_t kRed = Rgb(255, 0, 0);

int Count(const QImage& image, uint32_t colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) n += row[x] == colour;
  }
  return n;
}

class GridRaster : public ::testing::Test {
 protected:
  GridState g;
  StageImage& stage = g.stage;
  LayerVisibility& show = g.show;
  int& cursorColumn = g.cursorColumn;
  int& cursorRow = g.cursorRow;
  QImage out{kGridPixels, kGridPixels, QImage::Format_RGB32};

  GridRaster() {
    stage.startColumn = stage.startRow = NO_START;
    cursorColumn = cursorRow = 30;
  }
  void Draw() { DrawGrid(out, g); }
  // Pixel (x, y) of cell (row, column).
  uint32_t Px(int row, int column, int x, int y) const { return out.pixel(column * 20 + x, row * 20 + y); }
  int Count(uint32_t colour) const { return ::Count(out, colour); }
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

TEST_F(GridRaster, CirclesAreThePixelsNearTheirCircle) {
  // A circle alone on the black ground: the pixels whose centres lie within 2.5 (half the cursor
  // pen) of the circle of radius 9 about the cell's pixel (9, 9) are white, those inside it the
  // code's colour, the rest black.
  for (auto [code, fill] : {std::pair<int8_t, uint32_t>{FLOOR_GOAL, Rgb(0, 255, 255)}, {FLOOR_SPRING, kBlack}}) {
    stage.floor[20][20] = code;
    Draw();
    int wrong = 0;
    for (int y = -4; y < 24; ++y)
      for (int x = -4; x < 24; ++x) {
        const double d = std::hypot(x - 9.0, y - 9.0);
        const uint32_t expected = std::fabs(d - 9) <= 2.5 ? kWhite : d < 9 ? fill : kBlack;
        wrong += Px(20, 20, x, y) != expected;
      }
    EXPECT_EQ(wrong, 0) << int(code);
  }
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
  EXPECT_EQ(out.pixel(0, 0), kWhite);
  EXPECT_EQ(out.pixel(2, 10), kWhite);
  EXPECT_EQ(out.pixel(3, 10), kBlack);
  EXPECT_EQ(out.pixel(16, 10), kWhite);
  EXPECT_EQ(out.pixel(20, 10), kWhite);
  EXPECT_EQ(out.pixel(21, 10), kBlack);
  const int cursorTopLeft = Count(kWhite) - 4;
  EXPECT_EQ(cursorTopLeft, 21 * 21 - 13 * 13);

  // At the bottom-right border, and with no start cell (255, 255), nothing else is drawn.
  cursorColumn = cursorRow = 59;
  stage.startColumn = stage.startRow = NO_START;
  Draw();
  EXPECT_EQ(out.pixel(1199, 1199), kWhite);
  EXPECT_EQ(out.pixel(1180, 1190), kWhite);
  EXPECT_EQ(out.pixel(1183, 1190), kBlack);
  EXPECT_EQ(out.pixel(1177, 1190), kBlack);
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

TEST_F(GridRaster, DrawingIsClippedToTheImage) {
  // A grid of circles drawn into an image smaller than the grid, with the cursor on cell (1, 1)
  // across the image's edge: what falls inside is drawn, nothing beyond it.
  QImage small(30, 30, QImage::Format_RGB32);
  FillCircles(stage);
  cursorColumn = cursorRow = 1;
  DrawGrid(small, g);
  EXPECT_EQ(small.pixel(9, 9), Rgb(0, 255, 255));  // the goal spot of cell (0, 0)
  EXPECT_EQ(small.pixel(29, 19), kWhite);          // the cursor's top edge
  EXPECT_EQ(small.pixel(19, 29), kWhite);          // its left edge
  EXPECT_EQ(small.pixel(25, 25), Rgb(0, 255, 255));
}

// A change drawn only where ChangedRegion says leaves the image as a whole redraw would.
TEST_F(GridRaster, ADrawnChangeEqualsAWholeRedraw) {
  enum Drawn { kNone, kPart, kWhole };  // what ChangedRegion gives
  struct Case {
    const char* what;
    std::function<void(GridState&)> change;
    Drawn drawn;
  } cases[] = {
      {"nothing", [](GridState&) {}, kNone},
      {"a circle beside squares", [](GridState& s) { s.stage.floor[10][10] = FLOOR_GOAL; }, kPart},
      {"a circle taken away", [](GridState& s) { s.stage.floor[0][2] = FLOOR_PLAIN; }, kPart},
      {"a wall under the cursor", [](GridState& s) { s.stage.wall[s.cursorRow][s.cursorColumn] = WALL_SOLID; }, kPart},
      {"the cursor onto a circle", [](GridState& s) { s.cursorColumn = 2, s.cursorRow = 0; }, kPart},
      {"the cursor to the far corner", [](GridState& s) { s.cursorColumn = s.cursorRow = 59; }, kPart},
      {"the start cell moved", [](GridState& s) { s.stage.startColumn = 40, s.stage.startRow = 41; }, kPart},
      {"blocks and baggage", [](GridState& s) {
         s.stage.block2[5][5] = 1;
         s.stage.baggage[6][6] = BAGGAGE_ARROW_UP;
         s.stage.ground[7][7] = 1;
       }, kPart},
      {"a layer switched", [](GridState& s) { s.show.wall = false; }, kWhole},
      {"a stage loaded", [](GridState& s) { FillCircles(s.stage); }, kWhole},
  };
  for (const Case& c : cases) {
    GridState before;
    FillEveryCode(before.stage);
    before.show.ground = true;
    before.cursorColumn = 3;
    before.cursorRow = 1;
    DrawGrid(out, before);
    GridState after = before;
    c.change(after);
    const QRegion changed = ChangedRegion(before, after);
    EXPECT_EQ(changed.isEmpty(), c.drawn == kNone) << c.what;
    EXPECT_EQ(changed == QRegion(0, 0, kGridPixels, kGridPixels), c.drawn == kWhole) << c.what;
    DrawGrid(out, after, changed);
    QImage whole(kGridPixels, kGridPixels, QImage::Format_RGB32);
    DrawGrid(whole, after);
    EXPECT_TRUE(out == whole) << c.what;
  }
}

}  // namespace
