#pragma once
// Draws the editor's grid with QPainter into an image: coloured squares, marks and circles per
// cell code, the start cell and the cursor. Fills and the cursor's frame are rectangles, circles
// the painter's ellipses outlined with the cursor pen. A change is drawn again only where it can
// alter pixels: its cells and the few pixels around them that outlines reach.
#include <QImage>
#include <QRegion>

#include "tools/stage_editor/grid_layout.h"

// What the grid shows.
struct GridState {
  StageImage stage{};
  LayerVisibility show;
  int cursorColumn = 0, cursorRow = 0;
};

// Draws the grid (the image's top-left 1200 x 1200 pixels; what lies beyond the image is cut
// off): all of it, or only its pixels in `region`, as a whole redraw would leave them.
void DrawGrid(QImage& out, const GridState& grid);
void DrawGrid(QImage& out, const GridState& grid, const QRegion& region);

// The pixels that a change from `before` to `after` can alter (empty when nothing changed).
QRegion ChangedRegion(const GridState& before, const GridState& after);
