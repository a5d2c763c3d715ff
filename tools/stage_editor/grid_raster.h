#pragma once
// Draws the editor's grid into a pixel buffer of our own: coloured squares, marks and circles
// per cell code, the start cell and the cursor. Every fill is clipped to the buffer.
#include <cstdint>
#include <vector>

#include "formats/stage_file.h"

inline constexpr int kCellPixels = 20;
inline constexpr int kGridPixels = kGridSize * kCellPixels;  // 1200

// 0xFFRRGGBB, the layout of a 32-bit RGB image.
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

class PixelBuffer {
 public:
  PixelBuffer(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height, Rgb(0, 0, 0)) {}

  int width() const { return width_; }
  int height() const { return height_; }
  const uint32_t* data() const { return pixels_.data(); }
  uint32_t at(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }

  // (left, top) to (right, bottom), right and bottom exclusive.
  void Fill(int left, int top, int right, int bottom, uint32_t colour);
  // The outline of the rectangle (left, top)-(right - 1, bottom - 1) drawn with a square pen
  // `penWidth` pixels wide, centred on the outline.
  void FrameRect(int left, int top, int right, int bottom, uint32_t colour, int penWidth);
  // A circle inside (left, top)-(right, bottom) filled with `fill`, outlined like FrameRect.
  void Circle(int left, int top, int right, int bottom, uint32_t fill, uint32_t pen, int penWidth);

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

// Which layers are drawn (the dialog's check boxes).
struct LayerVisibility {
  bool ground = false;
  bool floor = true;
  bool baggage = true;
  bool wall = true;
  bool layer1 = true;
  bool layer2 = true;
  bool layer3 = true;
};

inline constexpr int kCursorPenWidth = 5;

// Redraws the whole grid (the buffer's top-left 1200 x 1200 pixels) from the stage.
void DrawGrid(PixelBuffer& out, const StageImage& stage, const LayerVisibility& show, int cursorColumn,
              int cursorRow);
