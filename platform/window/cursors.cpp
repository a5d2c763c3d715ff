#include "platform/window/cursors.h"

#include <cmath>

namespace win {

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// An arrow pointing up in a 32 x 32 square: a triangle head over a shaft, outlined in black.
bool InUpArrow(float x, float y) {
  float cx = 15.5f;
  if (y >= 2 && y < 16) return std::fabs(x - cx) <= (y - 2) * 0.85f;   // head
  if (y >= 16 && y < 30) return std::fabs(x - cx) <= 3.5f;            // shaft
  return false;
}

// A four-way cross with small heads at the ends.
bool InMoveCross(float x, float y) {
  float dx = std::fabs(x - 15.5f), dy = std::fabs(y - 15.5f);
  if ((dx <= 1.5f && dy <= 12) || (dy <= 1.5f && dx <= 12)) return true;
  if (dy >= 8 && dy <= 14 && dx <= 14 - dy) return true;
  if (dx >= 8 && dx <= 14 && dy <= 14 - dx) return true;
  return false;
}

// Draws `inside` rotated by quarter turns (0 up, 1 right, 2 down, 3 left) with a black outline.
template <class F>
void Rasterise(CursorImage& img, int quarterTurns, F inside) {
  img.pixels.assign(static_cast<size_t>(img.width) * img.height, 0);
  auto at = [&](int x, int y) {
    // Turn the sample point back to the upright shape.
    float u = static_cast<float>(x), v = static_cast<float>(y);
    for (int i = 0; i < quarterTurns; ++i) {
      float t = u;
      u = v;
      v = 31 - t;
    }
    return inside(u, v);
  };
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      if (at(x, y)) {
        img.pixels[static_cast<size_t>(y) * img.width + x] = kWhite;
      } else {
        bool edge = false;
        for (int oy = -1; oy <= 1 && !edge; ++oy)
          for (int ox = -1; ox <= 1 && !edge; ++ox)
            if (x + ox >= 0 && x + ox < img.width && y + oy >= 0 && y + oy < img.height) edge = at(x + ox, y + oy);
        if (edge) img.pixels[static_cast<size_t>(y) * img.width + x] = kBlack;
      }
    }
}

void MakeIcon(CursorImage& img) {
  // A wooden crate on a glowing goal spot.
  img.pixels.assign(static_cast<size_t>(img.width) * img.height, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      uint32_t& p = img.pixels[static_cast<size_t>(y) * 32 + x];
      float d = std::hypot(x - 15.5f, y - 24.0f);
      if (d < 8) p = 0xFF20C060u;
      if (x >= 6 && x <= 25 && y >= 4 && y <= 23) {
        bool frame = x <= 7 || x >= 24 || y <= 5 || y >= 22 || std::abs(x - y - 2) <= 1 || std::abs(x + y - 29) <= 1;
        p = frame ? 0xFF6B3F1Eu : 0xFFB07A40u;
      }
    }
}

}  // namespace

bool MakeCursorImage(int id, CursorImage& out) {
  out = CursorImage{};
  switch (id) {
    case kCursorArrowUp: Rasterise(out, 0, InUpArrow); out.hotX = 15; out.hotY = 2; return true;
    case kCursorArrowRight: Rasterise(out, 1, InUpArrow); out.hotX = 29; out.hotY = 15; return true;
    case kCursorArrowDown: Rasterise(out, 2, InUpArrow); out.hotX = 16; out.hotY = 29; return true;
    case kCursorArrowLeft: Rasterise(out, 3, InUpArrow); out.hotX = 2; out.hotY = 16; return true;
    case kCursorMove: Rasterise(out, 0, InMoveCross); out.hotX = 15; out.hotY = 15; return true;
    case kIconGame: MakeIcon(out); return true;
    default: return false;
  }
}

}  // namespace win
