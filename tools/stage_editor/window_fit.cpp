#include "tools/stage_editor/window_fit.h"

#include <algorithm>

ScreenRect FitWindow(const ScreenRect& client, int wantWidth, int wantHeight, const FrameMargins& frame,
                     const ScreenRect& area) {
  ScreenRect r;
  r.width = std::max(1, std::min({client.width, wantWidth, area.width - frame.left - frame.right}));
  r.height = std::max(1, std::min({client.height, wantHeight, area.height - frame.top - frame.bottom}));
  // The frame's corner, kept inside the area on the right and bottom, then on the left and top.
  const int outerWidth = r.width + frame.left + frame.right, outerHeight = r.height + frame.top + frame.bottom;
  int x = client.x - frame.left, y = client.y - frame.top;
  x = std::max(area.x, std::min(x, area.x + area.width - outerWidth));
  y = std::max(area.y, std::min(y, area.y + area.height - outerHeight));
  r.x = x + frame.left;
  r.y = y + frame.top;
  return r;
}
