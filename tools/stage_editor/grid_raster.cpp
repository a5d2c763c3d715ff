#include "tools/stage_editor/grid_raster.h"

#include <algorithm>
#include <cmath>

void PixelBuffer::Fill(int left, int top, int right, int bottom, uint32_t colour) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = pixels_.data() + size_t(y) * width_;
    std::fill(row + left, row + std::max(left, right), colour);
  }
}

void PixelBuffer::FrameRect(int left, int top, int right, int bottom, uint32_t colour, int penWidth) {
  const int lo = penWidth / 2, hi = penWidth - 1 - lo;  // pen extent either side of the outline
  const int x0 = left, x1 = right - 1, y0 = top, y1 = bottom - 1;
  Fill(x0 - lo, y0 - lo, x1 + hi + 1, y0 + hi + 1, colour);  // top
  Fill(x0 - lo, y1 - lo, x1 + hi + 1, y1 + hi + 1, colour);  // bottom
  Fill(x0 - lo, y0 - lo, x0 + hi + 1, y1 + hi + 1, colour);  // left
  Fill(x1 - lo, y0 - lo, x1 + hi + 1, y1 + hi + 1, colour);  // right
}

void PixelBuffer::Circle(int left, int top, int right, int bottom, uint32_t fill, uint32_t pen, int penWidth) {
  const double cx = (left + right - 1) / 2.0, cy = (top + bottom - 1) / 2.0;
  const double radius = std::min(right - 1 - left, bottom - 1 - top) / 2.0;
  const double halfPen = penWidth / 2.0;
  const int reach = penWidth;
  for (int y = std::max(top - reach, 0); y < std::min(bottom + reach, height_); ++y)
    for (int x = std::max(left - reach, 0); x < std::min(right + reach, width_); ++x) {
      const double d = std::hypot(x - cx, y - cy);
      if (std::fabs(d - radius) <= halfPen)
        pixels_[size_t(y) * width_ + x] = pen;
      else if (d < radius)
        pixels_[size_t(y) * width_ + x] = fill;
    }
}

namespace {

constexpr uint32_t kBlack = Rgb(0, 0, 0);
constexpr uint32_t kWhite = Rgb(255, 255, 255);
constexpr uint32_t kGreen = Rgb(0, 255, 0);
constexpr uint32_t kCyan = Rgb(0, 255, 255);
constexpr uint32_t kNavy = Rgb(0, 0, 128);
constexpr uint32_t kYellow = Rgb(255, 255, 0);
constexpr uint32_t kBelt = Rgb(0, 255, 190);
constexpr uint32_t kDarkGrey = Rgb(50, 50, 50);
constexpr uint32_t kMagenta = Rgb(255, 0, 255);
constexpr uint32_t kWall = Rgb(62, 43, 181);
constexpr uint32_t kRed = Rgb(255, 0, 0);
constexpr uint32_t kArrowBaggage = Rgb(219, 51, 29);
constexpr uint32_t kBlock = Rgb(190, 255, 128);

// Fills and marks in cell-relative pixels.
class Cell {
 public:
  Cell(PixelBuffer& out, int row, int column) : out_(out), x_(column * kCellPixels), y_(row * kCellPixels) {}
  void Fill(int l, int t, int r, int b, uint32_t c) { out_.Fill(x_ + l, y_ + t, x_ + r, y_ + b, c); }
  void Square(uint32_t c) { Fill(0, 0, 19, 19, c); }
  void Circle(uint32_t c) { out_.Circle(x_, y_, x_ + 19, y_ + 19, c, kWhite, kCursorPenWidth); }
  void MarkTop() { Fill(10, 0, 12, 2, kYellow); }
  void MarkLeft() { Fill(0, 10, 2, 12, kYellow); }
  void MarkBottom() { Fill(10, 17, 12, 19, kYellow); }
  void MarkRight() { Fill(17, 10, 19, 12, kYellow); }
  void Dot(uint32_t c) { Fill(9, 9, 11, 11, c); }
  void Bar(uint32_t c) { Fill(10, 4, 11, 11, c); }

 private:
  PixelBuffer& out_;
  int x_, y_;
};

void DrawFloor(Cell& cell, int code) {
  switch (code) {
    case FLOOR_PLAIN: cell.Square(kGreen); break;
    case FLOOR_GOAL: cell.Circle(kCyan); break;
    case FLOOR_SPRING: cell.Circle(kBlack); break;
    case FLOOR_ICE: cell.Square(kNavy); break;
    case FLOOR_ONE_WAY_UP: cell.Square(kGreen); cell.MarkTop(); break;
    case FLOOR_ONE_WAY_LEFT: cell.Square(kGreen); cell.MarkLeft(); break;
    case FLOOR_ONE_WAY_DOWN: cell.Square(kGreen); cell.MarkBottom(); break;
    case FLOOR_ONE_WAY_RIGHT: cell.Square(kGreen); cell.MarkRight(); break;
    case FLOOR_CRACKED: cell.Square(kGreen); cell.Dot(kBlack); break;
    case FLOOR_BELT_UP: cell.Square(kBelt); cell.MarkTop(); break;
    case FLOOR_BELT_RIGHT: cell.Square(kBelt); cell.MarkRight(); break;
    case FLOOR_BELT_DOWN: cell.Square(kBelt); cell.MarkBottom(); break;
    case FLOOR_BELT_LEFT: cell.Square(kBelt); cell.MarkLeft(); break;
    case FLOOR_HOLE: cell.Square(kDarkGrey); break;
    case FLOOR_FILLED_HOLE: cell.Square(kNavy); cell.Dot(kWhite); break;
    case FLOOR_CRUMBLING: cell.Square(kGreen); cell.Bar(kWhite); cell.Dot(kBlack); break;
    case FLOOR_WARP: cell.Square(kMagenta); break;
    case FLOOR_BELT_REVERSAL: cell.Square(kWhite); cell.Bar(kBlack); break;
    default: break;  // 0, and codes the game does not know
  }
}

void DrawWall(Cell& cell, int code) {
  if (code == WALL_SOLID) cell.Fill(2, 2, 16, 16, kWall);
  if (code == WALL_MAGNET || code == WALL_PASSABLE) cell.Fill(2, 2, 16, 16, kRed);
  if (code == WALL_PASSABLE) cell.Bar(kWhite);
}

void DrawBaggage(Cell& cell, int code) {
  if (code == BAGGAGE_PLAIN) cell.Fill(4, 4, 12, 12, kNavy);
  if (code == BAGGAGE_ARROW_UP) {
    cell.Fill(4, 4, 12, 12, kArrowBaggage);
    cell.Bar(kWhite);
  }
}

template <typename Draw>
void ForEachCell(PixelBuffer& out, const int8_t (&layer)[kGridSize][kGridSize], Draw draw) {
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      Cell cell(out, r, c);
      draw(cell, layer[r][c]);
    }
}

}  // namespace

void DrawGrid(PixelBuffer& out, const StageImage& stage, const LayerVisibility& show, int cursorColumn,
              int cursorRow) {
  out.Fill(0, 0, kGridPixels, kGridPixels, kBlack);
  if (show.ground)
    ForEachCell(out, stage.ground, [](Cell& cell, int code) {
      if (code == BLOCK_SOLID) cell.Square(kGreen);
    });
  if (show.floor) ForEachCell(out, stage.floor, DrawFloor);
  if (show.wall) ForEachCell(out, stage.wall, DrawWall);
  if (show.baggage) ForEachCell(out, stage.baggage, DrawBaggage);
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      Cell cell(out, r, c);
      if ((show.layer1 && stage.block1[r][c] == BLOCK_SOLID) || (show.layer2 && stage.block2[r][c] == BLOCK_SOLID) ||
          (show.layer3 && stage.block3[r][c] == BLOCK_SOLID))
        cell.Fill(4, 4, 12, 12, kBlock);
    }
  // Start bytes outside the grid (NO_START after a clear) show nothing.
  if (InGrid(stage.startRow, stage.startColumn)) Cell(out, stage.startRow, stage.startColumn).Fill(6, 6, 8, 8, kWhite);
  if (InGrid(cursorRow, cursorColumn)) {
    const int x = cursorColumn * kCellPixels, y = cursorRow * kCellPixels;
    out.FrameRect(x, y, x + 19, y + 19, kWhite, kCursorPenWidth);
  }
}
