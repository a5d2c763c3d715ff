#pragma once
// The game window's placement on the screen, the walking cursor's direction and the mapping of
// the pointer onto the back buffer.
#include <cstdint>

// Sizes of the frame the window manager draws: FX per side, FY in all (caption included).
struct WindowFrameMetrics {
  int edgeWidth = 2, edgeHeight = 2;
  int dialogFrameWidth = 3, dialogFrameHeight = 3;
  int captionHeight = 23;
  int FX() const { return edgeWidth + dialogFrameWidth; }
  int FY() const { return 2 * (edgeHeight + dialogFrameHeight) + captionHeight; }
  int TopBorder() const { return edgeHeight + dialogFrameHeight + captionHeight; }
};

struct WindowPlacement {
  int x = 0, y = 0;                  // outer frame's top-left corner on the screen
  int outerWidth = 0, outerHeight = 0;
  int clientX = 0, clientY = 0;      // client area's top-left corner on the screen
  int clientWidth = 0, clientHeight = 0;
};

// The window for a client of W x H on a screen of SW x SH (0: unknown). A window as wide as
// the screen takes the frame's room from its client area; every other size gets its frame
// around it. The frame is centred and kept on the screen (a client that does not fit shrinks;
// the picture is scaled into it).
WindowPlacement PlaceGameWindow(int W, int H, int SW, int SH, const WindowFrameMetrics& m);

// Cursor ids of the four walking directions.
enum DirectionCursorId : int {
  kCursorUp = 323,
  kCursorRight = 325,
  kCursorLeft = 326,
  kCursorDown = 327,
  kCursorDrag = 328,
};
// The cursor for a back-buffer point (x, y) around the centre of a back buffer BW x BH.
int DirectionCursorFor(int x, int y, int BW, int BH);

// A client point to back-buffer pixels (truncated): x x backWidth / clientWidth, likewise y.
void MouseToBackBuffer(int& x, int& y, int backWidth, int backHeight, int clientWidth, int clientHeight);
