#include "game/scenes/window_geometry.h"

#include <algorithm>
#include <cmath>

WindowPlacement PlaceGameWindow(int W, int H, int SW, int SH, const WindowFrameMetrics& m) {
  W = std::max(W, 1);
  H = std::max(H, 1);
  const int fx = m.FX(), fy = m.FY();
  WindowPlacement p;
  p.outerWidth = W + 2 * fx;
  // As wide as the screen: the frame and caption take their room from the client area.
  p.outerHeight = (W == SW && SH != 0) ? H : H + fy;
  if (SW > 0) p.outerWidth = std::min(p.outerWidth, SW);
  if (SH > 0) p.outerHeight = std::min(p.outerHeight, SH);
  p.outerWidth = std::max(p.outerWidth, 2 * fx + 1);
  p.outerHeight = std::max(p.outerHeight, fy + 1);
  p.x = SW > 0 ? std::max(0, (SW - p.outerWidth) / 2) : 0;
  p.y = SH > 0 ? std::max(0, (SH - p.outerHeight) / 2) : 0;
  p.clientWidth = p.outerWidth - 2 * fx;
  p.clientHeight = p.outerHeight - fy;
  p.clientX = p.x + fx;
  p.clientY = p.y + m.TopBorder();
  return p;
}

int DirectionCursorFor(int x, int y, int BW, int BH) {
  const double angle =
      std::atan2(-static_cast<double>(y - BH / 2), static_cast<double>(x - BW / 2)) * 180.0 / 3.14159265358979323846;
  if (angle >= -45.0 && angle < 45.0) return kCursorRight;
  if (angle >= 45.0 && angle < 135.0) return kCursorUp;
  if (angle >= -135.0 && angle < -45.0) return kCursorDown;
  return kCursorLeft;
}

void MouseToBackBuffer(int& x, int& y, int backWidth, int backHeight, int clientWidth, int clientHeight) {
  if (clientWidth > 0) x = static_cast<int>(static_cast<int64_t>(x) * backWidth / clientWidth);
  if (clientHeight > 0) y = static_cast<int>(static_cast<int64_t>(y) * backHeight / clientHeight);
}
