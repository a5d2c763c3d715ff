#pragma once
// Where a top-level window of a chosen client size goes on the screen: the game window and the
// settings tool's test window are placed by this one rule.

namespace win {

// The frame the window manager draws round a client area (all 0 without a window manager).
struct WindowFrame {
  int side = 0;    // each of the left and right borders
  int top = 0;     // caption and top border
  int bottom = 0;
  int FX() const { return side; }
  int FY() const { return top + bottom; }
};

struct WindowPlacement {
  int x = 0, y = 0;  // the frame's top-left corner on the screen
  int outerWidth = 0, outerHeight = 0;
  int clientX = 0, clientY = 0;  // the client area's top-left corner on the screen
  int clientWidth = 0, clientHeight = 0;
};

// A client of exactly W x H on an SW x SH screen (0: unknown). As wide as the screen: the frame
// at the top left. Otherwise the frame at (SW / 2 - W / 2 + 2 FX, SH / 2 - H / 2 - FY), each
// kept at 0 or more so that the caption stays on the screen.
WindowPlacement PlaceWindow(int W, int H, int SW, int SH, const WindowFrame& frame);

}  // namespace win
