#pragma once
// The game's cursor and icon pictures, drawn here instead of shipped: 32 x 32 RGBA.
#include <cstdint>
#include <vector>

namespace win {

inline constexpr int kCursorArrowUp = 323;
inline constexpr int kCursorArrowRight = 325;
inline constexpr int kCursorArrowLeft = 326;
inline constexpr int kCursorArrowDown = 327;
inline constexpr int kCursorMove = 328;
inline constexpr int kIconGame = 128;
inline constexpr int kCursorSystemArrow = 32512;  // the system's own arrow

struct CursorImage {
  int width = 32, height = 32;
  int hotX = 0, hotY = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top first
};

// The picture of a cursor or icon id above; false for any other id.
bool MakeCursorImage(int id, CursorImage& out);

}  // namespace win
