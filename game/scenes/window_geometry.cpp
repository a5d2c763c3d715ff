/*
 * Chooses a walking cursor from a point's angle around the back-buffer centre, and scales
 * client-window pointer coordinates onto the back buffer.
 */
#include "game/scenes/window_geometry.h"

#include <cmath>

int DirectionCursorFor(int x, int y, int BW, int BH) {
  // Screen y grows downward, so it is negated: a point above the centre gives about 90 degrees,
  // which maps to kCursorUp.
  const double angle =
      std::atan2(-static_cast<double>(y - BH / 2), static_cast<double>(x - BW / 2)) * 180.0 / 3.14159265358979323846;
  if (angle >= -45.0 && angle < 45.0) return kCursorRight;
  if (angle >= 45.0 && angle < 135.0) return kCursorUp;
  if (angle >= -135.0 && angle < -45.0) return kCursorDown;
  return kCursorLeft;
}

void MouseToBackBuffer(int& x, int& y, int backWidth, int backHeight, int clientWidth, int clientHeight) {
  // The 64-bit product avoids overflow, and a zero client size leaves the coordinate unchanged.
  if (clientWidth > 0) x = static_cast<int>(static_cast<int64_t>(x) * backWidth / clientWidth);
  if (clientHeight > 0) y = static_cast<int>(static_cast<int64_t>(y) * backHeight / clientHeight);
}
