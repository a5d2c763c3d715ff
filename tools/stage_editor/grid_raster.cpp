#include "tools/stage_editor/grid_raster.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <map>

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

// How far outside its 20 x 20 cell a cell's drawing reaches (the cursor pen's half width, and the
// circles' outline drawn with it), rounded up.
constexpr int kReach = kCursorPenWidth / 2 + 1;
// More changed cells than this are drawn again whole.
constexpr int kMostChangedCells = 200;

// The circle inside a cell's (0, 0)-(19, 19), with the cell's corner at (kReach, kReach) of a
// transparent image: the pixels whose centres lie within 2.5 (half the cursor pen) of the circle
// of radius 9 about pixel (9, 9) are white, those inside it `fill`. Drawn once per colour as the
// painter's ellipse with the cursor pen; the painter's aliased ellipse leaves out pixel centres a
// little short of its outline, so the radius and the pen are drawn 0.1 and 0.3 larger.
const QImage& CircleImage(uint32_t fill) {
  static std::map<uint32_t, QImage> made;
  QImage& image = made[fill];
  if (image.isNull()) {
    image = QImage(kCellPixels + 2 * kReach, kCellPixels + 2 * kReach, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QPen(QColor::fromRgb(kWhite), kCursorPenWidth + 0.3));
    p.setBrush(QColor::fromRgb(fill));
    p.drawEllipse(QRectF(kReach + 0.4, kReach + 0.4, 18.2, 18.2));
  }
  return image;
}

// Fills and marks in cell-relative pixels.
class Cell {
 public:
  Cell(QPainter& p, int row, int column) : p_(p), x_(column * kCellPixels), y_(row * kCellPixels) {}
  // (l, t) to (r, b), right and bottom exclusive.
  void Fill(int l, int t, int r, int b, uint32_t c) { p_.fillRect(x_ + l, y_ + t, r - l, b - t, QColor::fromRgb(c)); }
  void Square(uint32_t c) { Fill(0, 0, 19, 19, c); }
  void Circle(uint32_t c) { p_.drawImage(x_ - kReach, y_ - kReach, CircleImage(c)); }
  void MarkTop() { Fill(10, 0, 12, 2, kYellow); }
  void MarkLeft() { Fill(0, 10, 2, 12, kYellow); }
  void MarkBottom() { Fill(10, 17, 12, 19, kYellow); }
  void MarkRight() { Fill(17, 10, 19, 12, kYellow); }
  void Dot(uint32_t c) { Fill(9, 9, 11, 11, c); }
  void Bar(uint32_t c) { Fill(10, 4, 11, 11, c); }

 private:
  QPainter& p_;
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

// Cells whose drawing can reach into `area` (grid rows and columns, end exclusive).
struct CellRange {
  int row0, row1, column0, column1;
};
CellRange CellsReaching(const QRect& area) {
  auto first = [](int p) { return std::clamp((p - kReach) / kCellPixels, 0, kGridSize); };
  auto end = [](int p) { return std::clamp((p + kReach) / kCellPixels + 1, 0, kGridSize); };
  return {first(area.top()), end(area.bottom()), first(area.left()), end(area.right())};
}

template <typename Draw>
void ForEachCell(QPainter& p, const CellRange& cells, const int8_t (&layer)[kGridSize][kGridSize], Draw draw) {
  for (int r = cells.row0; r < cells.row1; ++r)
    for (int c = cells.column0; c < cells.column1; ++c) {
      Cell cell(p, r, c);
      draw(cell, layer[r][c]);
    }
}

// The whole drawing, in its order, of the cells that reach into `area`, clipped to it.
void DrawArea(QPainter& p, const GridState& g, const QRect& area) {
  p.setClipRect(area);
  const CellRange cells = CellsReaching(area);
  const StageImage& s = g.stage;
  p.fillRect(QRect(0, 0, kGridPixels, kGridPixels) & area, QColor::fromRgb(kBlack));
  if (g.show.ground)
    ForEachCell(p, cells, s.ground, [](Cell& cell, int code) {
      if (code == BLOCK_SOLID) cell.Square(kGreen);
    });
  if (g.show.floor) ForEachCell(p, cells, s.floor, DrawFloor);
  if (g.show.wall) ForEachCell(p, cells, s.wall, DrawWall);
  if (g.show.baggage) ForEachCell(p, cells, s.baggage, DrawBaggage);
  for (int r = cells.row0; r < cells.row1; ++r)
    for (int c = cells.column0; c < cells.column1; ++c)
      if ((g.show.layer1 && s.block1[r][c] == BLOCK_SOLID) || (g.show.layer2 && s.block2[r][c] == BLOCK_SOLID) ||
          (g.show.layer3 && s.block3[r][c] == BLOCK_SOLID))
        Cell(p, r, c).Fill(4, 4, 12, 12, kBlock);
  // Start bytes outside the grid (NO_START after a clear) show nothing.
  if (InGrid(s.startRow, s.startColumn)) Cell(p, s.startRow, s.startColumn).Fill(6, 6, 8, 8, kWhite);
  if (InGrid(g.cursorRow, g.cursorColumn)) {
    // A frame of the pen's width centred on the outline of (0, 0)-(18, 18).
    const int lo = kCursorPenWidth / 2, hi = kCursorPenWidth - 1 - lo;
    const int x0 = g.cursorColumn * kCellPixels, y0 = g.cursorRow * kCellPixels, x1 = x0 + 18, y1 = y0 + 18;
    const QColor white = QColor::fromRgb(kWhite);
    p.fillRect(QRect(QPoint(x0 - lo, y0 - lo), QPoint(x1 + hi, y0 + hi)), white);  // top
    p.fillRect(QRect(QPoint(x0 - lo, y1 - lo), QPoint(x1 + hi, y1 + hi)), white);  // bottom
    p.fillRect(QRect(QPoint(x0 - lo, y0 - lo), QPoint(x0 + hi, y1 + hi)), white);  // left
    p.fillRect(QRect(QPoint(x1 - lo, y0 - lo), QPoint(x1 + hi, y1 + hi)), white);  // right
  }
}

bool CellChanged(const StageImage& a, const StageImage& b, int r, int c) {
  return a.floor[r][c] != b.floor[r][c] || a.wall[r][c] != b.wall[r][c] || a.baggage[r][c] != b.baggage[r][c] ||
         a.ground[r][c] != b.ground[r][c] || a.block1[r][c] != b.block1[r][c] || a.block2[r][c] != b.block2[r][c] ||
         a.block3[r][c] != b.block3[r][c];
}

QRect CellArea(int row, int column) {
  return QRect(column * kCellPixels - kReach, row * kCellPixels - kReach, kCellPixels + 2 * kReach,
               kCellPixels + 2 * kReach);
}

}  // namespace

void DrawGrid(QImage& out, const GridState& grid) { DrawGrid(out, grid, QRegion(0, 0, kGridPixels, kGridPixels)); }

void DrawGrid(QImage& out, const GridState& grid, const QRegion& region) {
  QPainter p(&out);
  for (const QRect& area : region) DrawArea(p, grid, area & QRect(0, 0, kGridPixels, kGridPixels));
}

QRegion ChangedRegion(const GridState& before, const GridState& after) {
  const QRegion all(0, 0, kGridPixels, kGridPixels);
  if (!(before.show == after.show)) return all;
  QRegion changed;
  int cells = 0;
  auto add = [&](int row, int column) {
    if (!InGrid(row, column)) return;
    changed += CellArea(row, column);
    ++cells;
  };
  for (int r = 0; r < kGridSize && cells <= kMostChangedCells; ++r)
    for (int c = 0; c < kGridSize; ++c)
      if (CellChanged(before.stage, after.stage, r, c)) add(r, c);
  if (before.stage.startRow != after.stage.startRow || before.stage.startColumn != after.stage.startColumn) {
    add(before.stage.startRow, before.stage.startColumn);
    add(after.stage.startRow, after.stage.startColumn);
  }
  if (before.cursorRow != after.cursorRow || before.cursorColumn != after.cursorColumn) {
    add(before.cursorRow, before.cursorColumn);
    add(after.cursorRow, after.cursorColumn);
  }
  return cells > kMostChangedCells ? all : changed & all;
}
