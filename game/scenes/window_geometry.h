#pragma once
// The walking cursor's direction and the mapping of the pointer onto the back buffer.
#include <cstdint>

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
