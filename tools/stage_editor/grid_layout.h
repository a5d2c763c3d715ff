#pragma once
// The editor's grid in pixels, its colours and the layers the dialog's check boxes show.
#include <cstdint>

#include "formats/stage_file.h"

inline constexpr int kCellPixels = 20;
inline constexpr int kGridPixels = kGridSize * kCellPixels;  // 1200

// 0xFFRRGGBB, the layout of a 32-bit RGB image.
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

// Which layers are drawn (the dialog's check boxes).
struct LayerVisibility {
  bool ground = false;
  bool floor = true;
  bool baggage = true;
  bool wall = true;
  bool layer1 = true;
  bool layer2 = true;
  bool layer3 = true;

  bool operator==(const LayerVisibility&) const = default;
};

inline constexpr int kCursorPenWidth = 5;
