// The textures of the Underwater and Crystal Palace worlds: arrays of one or more slices.
#include "content/textures/painter_groups.h"

#include <algorithm>
#include <cmath>

#include "content/models/picture.h"

namespace {

constexpr float kTau = 6.2831853f;

void Set(RgbaTexture& t, uint32_t x, uint32_t y, uint32_t slice, float r, float g, float b, float a) {
  t.images[slice].Set(x, y, r, g, b, a);
}

// The unit normal (-sx, -sy, 1) of a surface with slopes sx, sy, as colour.
void SetNormal(RgbaTexture& t, uint32_t x, uint32_t y, float sx, float sy) {
  const float len = std::sqrt(sx * sx + sy * sy + 1.0f);
  Set(t, x, y, 0, -sx / len * 0.5f + 0.5f, -sy / len * 0.5f + 0.5f, 1.0f / len * 0.5f + 0.5f, 1);
}

RgbaTexture Blank(uint32_t w, uint32_t h, uint32_t slices = 1) {
  return RgbaTexture{DdsLayout::Array, std::vector<RgbaImage>(slices, RgbaImage(w, h))};
}

// A tangent-space normal map of a tileable height field.
RgbaTexture NormalMap(uint32_t side, int cells, int octaves, int seed, float strength) {
  RgbaTexture t = Blank(side, side);
  auto h = [&](int x, int y) {
    return TileFbm(static_cast<float>(Picture::Wrap(x, side)) / side, static_cast<float>(Picture::Wrap(y, side)) / side,
                   cells, octaves, seed);
  };
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) {
      const int ix = static_cast<int>(x), iy = static_cast<int>(y);
      SetNormal(t, x, y, (h(ix + 1, iy) - h(ix - 1, iy)) * strength, (h(ix, iy + 1) - h(ix, iy - 1)) * strength);
    }
  return t;
}

// A bubble: a bright rim, a faint body and a small highlight up and to the left.
RgbaTexture Bubble() {
  const uint32_t n = 64;
  RgbaTexture t = Blank(n, n);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
      const float d = std::sqrt(u * u + v * v);
      if (d > 1) continue;
      const float rim = std::pow(d, 6.0f);
      const float hu = u + 0.35f, hv = v + 0.35f;
      const float highlight = std::exp(-(hu * hu + hv * hv) * 40.0f);
      const float edge = std::clamp((1 - d) * 12.0f, 0.0f, 1.0f);
      const float a = std::clamp(0.12f + rim * 0.8f + highlight, 0.0f, 1.0f) * edge;
      Set(t, x, y, 0, 0.85f + highlight * 0.15f, 0.95f, 1, a);
    }
  return t;
}

// One kelp blade from its root (bottom row) to its tip (top row), waving and narrowing.
RgbaTexture Kelp() {
  const uint32_t w = 64, h = 256;
  RgbaTexture t = Blank(w, h);
  for (uint32_t y = 0; y < h; ++y) {
    const float up = 1.0f - (y + 0.5f) / h;  // 0 at the root, 1 at the tip
    const float centre = 0.5f + 0.12f * std::sin(up * kTau * 1.5f);
    const float half = 0.12f + 0.26f * std::sin(std::min(up * 1.2f, 1.0f) * 3.14159f * 0.9f) * (1.0f - up * 0.6f);
    for (uint32_t x = 0; x < w; ++x) {
      const float across = ((x + 0.5f) / w - centre) / std::max(half, 0.02f);
      if (std::fabs(across) > 1) continue;
      const float vein = 1.0f - 0.35f * std::exp(-across * across * 30.0f);
      const float grain = 0.85f + 0.3f * TileNoise((x + 0.5f) / w, (y + 0.5f) / h, 16, 71);
      const float shade = (0.65f + 0.35f * std::sqrt(1 - across * across)) * grain * vein;
      const float a = std::clamp((1 - std::fabs(across)) * 6.0f, 0.0f, 1.0f);
      Set(t, x, y, 0, (0.16f + 0.2f * up) * shade, (0.42f + 0.15f * up) * shade, 0.12f * shade, a);
    }
  }
  return t;
}

// Light focused by a rippling surface: thin bright lines where crossing waves cancel. Tileable
// in space and periodic over the slices, so the frames loop without a seam.
RgbaTexture Caustics() {
  const uint32_t n = 128, frames = 40;  // 240 caustic frames are six laps
  RgbaTexture t = Blank(n, n, frames);
  struct Wave {
    float kx, ky;
    int speed;
    float phase;
  };
  const Wave waves[] = {{3, 1, 1, 0.0f}, {-1, 3, -1, 1.3f}, {2, -3, 2, 2.1f}, {-3, -2, -1, 4.0f}, {4, 2, 1, 5.2f}};
  for (uint32_t f = 0; f < frames; ++f)
    for (uint32_t y = 0; y < n; ++y)
      for (uint32_t x = 0; x < n; ++x) {
        const float u = (x + 0.5f) / n, v = (y + 0.5f) / n, s = static_cast<float>(f) / frames;
        float sum = 0;
        for (const Wave& w : waves) sum += std::cos(kTau * (w.kx * u + w.ky * v + w.speed * s) + w.phase);
        const float c = std::pow(std::clamp(1.0f - std::fabs(sum) / 2.2f, 0.0f, 1.0f), 6.0f);
        Set(t, x, y, f, c, c, c, c);
      }
  return t;
}

// Facets: each cell of a jittered grid tilts its own flat normal, like cut crystal.
RgbaTexture Facets(uint32_t side, int cells, int seed) {
  RgbaTexture t = Blank(side, side);
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) {
      const float fx = (x + 0.5f) / side * cells, fy = (y + 0.5f) / side * cells;
      int bestX = 0, bestY = 0;
      float best = 1e9f;
      for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
          const int cx = static_cast<int>(std::floor(fx)) + i, cy = static_cast<int>(std::floor(fy)) + j;
          const int wx = Picture::Wrap(cx, cells), wy = Picture::Wrap(cy, cells);
          const float px = cx + Hash01(wx, wy, seed), py = cy + Hash01(wx, wy, seed + 1);
          const float d = (px - fx) * (px - fx) + (py - fy) * (py - fy);
          if (d < best) {
            best = d;
            bestX = wx;
            bestY = wy;
          }
        }
      SetNormal(t, x, y, (Hash01(bestX, bestY, seed + 2) - 0.5f) * 0.9f, (Hash01(bestX, bestY, seed + 3) - 0.5f) * 0.9f);
    }
  return t;
}

// Grey noise in every channel (different octaves per channel).
RgbaTexture Noise(uint32_t side, int cells, int seed, float floor) {
  RgbaTexture t = Blank(side, side);
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) {
      const float u = (x + 0.5f) / side, v = (y + 0.5f) / side;
      const float a = TileFbm(u, v, cells, 4, seed), b = TileFbm(u, v, cells * 2, 3, seed + 7);
      const float c = TileNoise(u, v, cells * 4, seed + 13);
      Set(t, x, y, 0, floor + (1 - floor) * a, floor + (1 - floor) * b, floor + (1 - floor) * c, 1);
    }
  return t;
}

// A four-pointed glint with a soft core.
RgbaTexture Sparkle() {
  const uint32_t n = 64;
  RgbaTexture t = Blank(n, n);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const float u = std::fabs((x + 0.5f) / n * 2 - 1), v = std::fabs((y + 0.5f) / n * 2 - 1);
      const float core = std::exp(-(u * u + v * v) * 18.0f);
      const float rays = std::exp(-u * 30.0f) * (1 - v) + std::exp(-v * 30.0f) * (1 - u);
      const float a = std::clamp(core + rays * 0.8f, 0.0f, 1.0f);
      Set(t, x, y, 0, 0.9f + 0.1f * core, 0.95f, 1, a);
    }
  return t;
}

}  // namespace

std::vector<NamedPainter> CrystalUnderwaterPainters() {
  return {
      {"underwater_detail_normal.dds", [] { return NormalMap(256, 8, 4, 31, 6.0f); }},
      {"underwater_bubble.dds", Bubble},
      {"underwater_kelp.dds", Kelp},
      {"caustics.dds", Caustics},
      {"crystal_normal.dds", [] { return Facets(256, 10, 53); }},
      {"crystal_specular.dds", [] { return Noise(128, 6, 61, 0.35f); }},
      {"crystal_noise.dds", [] { return Noise(128, 4, 67, 0.0f); }},
      {"crystal_particle.dds", Sparkle},
  };
}
