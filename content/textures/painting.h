#pragma once
// What the texture painters share, and the painters of each group of worlds (gathered into one
// table by texture_painters.cpp).
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "content/textures/dds_writer.h"

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};
inline constexpr Rgba kClear{0, 0, 0, 0};

// Smoothstep from e0 to e1.
float Smooth(float e0, float e1, float x);

// The colour of the unit normal (-sx, -sy, 1) of a surface with slopes sx, sy.
Rgba NormalColour(float sx, float sy);

// A w x h image, each texel the colour `paint` gives for its centre (u, v in 0..1), or for its
// centre and its column and row (u, v, x, y).
template <typename Painter>
RgbaImage Paint(uint32_t w, uint32_t h, const Painter& paint) {
  RgbaImage image(w, h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
      Rgba c;
      if constexpr (std::is_invocable_v<const Painter&, float, float>)
        c = paint(u, v);
      else
        c = paint(u, v, x, y);
      image.Set(x, y, c.r, c.g, c.b, c.a);
    }
  return image;
}

inline RgbaTexture Plain(RgbaImage image) { return {DdsLayout::Plain, {std::move(image)}}; }

struct NamedPainter {
  const char* name;
  std::function<RgbaTexture()> paint;
};

std::vector<NamedPainter> ScrapSnowSkyDarkPainters();
std::vector<NamedPainter> CrystalUnderwaterPainters();
std::vector<NamedPainter> WaterPainters();  // Brick Street and Abandoned Houses
