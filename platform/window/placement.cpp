/*
 * Places the frame around a client of the chosen size, which keeps that size whatever the frame.
 */
#include "platform/window/placement.h"

#include <algorithm>

namespace win {

WindowPlacement PlaceWindow(int W, int H, int SW, int SH, const WindowFrame& f) {
  WindowPlacement p;
  p.clientWidth = std::max(W, 1);
  p.clientHeight = std::max(H, 1);
  p.outerWidth = p.clientWidth + 2 * f.FX();
  p.outerHeight = p.clientHeight + f.FY();
  // With FX 3 and FY 29, a 1600 x 900 client on 1920 x 1080 gives x = 960 - 800 + 6 = 166 and y =
  // 540 - 450 - 29 = 61.
  if (!(W == SW && H != 0 && SH != 0)) {
    p.x = std::max(0, SW / 2 - W / 2 + 2 * f.FX());
    p.y = std::max(0, SH / 2 - H / 2 - f.FY());
  }
  p.clientX = p.x + f.FX();
  p.clientY = p.y + f.top;
  return p;
}

}  // namespace win
