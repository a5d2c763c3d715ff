// The textures of the Underwater and Crystal Palace worlds: arrays of one or more slices.
#include "content/textures/painting.h"

#include <algorithm>
#include <cmath>

#include "content/models/picture.h"

namespace {

constexpr float kTau = 6.2831853f;

RgbaTexture Slice(RgbaImage image) { return {DdsLayout::Array, {std::move(image)}}; }

// A tangent-space normal map of a tileable height field.
RgbaTexture NormalMap(uint32_t side, int cells, int octaves, int seed, float strength) {
  auto h = [&](int x, int y) {
    return TileFbm(static_cast<float>(Picture::Wrap(x, side)) / side, static_cast<float>(Picture::Wrap(y, side)) / side,
                   cells, octaves, seed);
  };
  return Slice(Paint(side, side, [&](float, float, uint32_t x, uint32_t y) {
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    return NormalColour((h(ix + 1, iy) - h(ix - 1, iy)) * strength, (h(ix, iy + 1) - h(ix, iy - 1)) * strength);
  }));
}

// A bubble: a bright rim, a faint body and a small highlight up and to the left.
RgbaTexture Bubble() {
  return Slice(Paint(64, 64, [](float s, float t) {
    const float u = s * 2 - 1, v = t * 2 - 1;
    const float d = std::sqrt(u * u + v * v);
    if (d > 1) return kClear;
    const float rim = std::pow(d, 6.0f);
    const float hu = u + 0.35f, hv = v + 0.35f;
    const float highlight = std::exp(-(hu * hu + hv * hv) * 40.0f);
    const float edge = std::clamp((1 - d) * 12.0f, 0.0f, 1.0f);
    const float a = std::clamp(0.12f + rim * 0.8f + highlight, 0.0f, 1.0f) * edge;
    return Rgba{0.85f + highlight * 0.15f, 0.95f, 1, a};
  }));
}

// One kelp blade from its root (bottom row) to its tip (top row), waving and narrowing.
RgbaTexture Kelp() {
  return Slice(Paint(64, 256, [](float u, float v) {
    const float up = 1.0f - v;  // 0 at the root, 1 at the tip
    const float centre = 0.5f + 0.12f * std::sin(up * kTau * 1.5f);
    const float half = 0.12f + 0.26f * std::sin(std::min(up * 1.2f, 1.0f) * 3.14159f * 0.9f) * (1.0f - up * 0.6f);
    const float across = (u - centre) / std::max(half, 0.02f);
    if (std::fabs(across) > 1) return kClear;
    const float vein = 1.0f - 0.35f * std::exp(-across * across * 30.0f);
    const float grain = 0.85f + 0.3f * TileNoise(u, v, 16, 71);
    const float shade = (0.65f + 0.35f * std::sqrt(1 - across * across)) * grain * vein;
    const float a = std::clamp((1 - std::fabs(across)) * 6.0f, 0.0f, 1.0f);
    return Rgba{(0.16f + 0.2f * up) * shade, (0.42f + 0.15f * up) * shade, 0.12f * shade, a};
  }));
}

// Light focused by a rippling surface: thin bright lines where crossing waves cancel. Tileable
// in space and periodic over the 240 slices the worlds count through (20 a time unit), so the
// frames loop without a seam and one slice differs from the next only by a small drift.
RgbaTexture Caustics() {
  const uint32_t n = 128, frames = 240;
  struct Wave {
    float kx, ky;
    int speed;
    float phase;
  };
  const Wave waves[] = {{3, 1, 1, 0.0f}, {-1, 3, -1, 1.3f}, {2, -3, 2, 2.1f}, {-3, -2, -1, 4.0f}, {4, 2, 1, 5.2f}};
  RgbaTexture t{DdsLayout::Array, {}};
  for (uint32_t f = 0; f < frames; ++f)
    t.images.push_back(Paint(n, n, [&](float u, float v) {
      const float s = static_cast<float>(f) / frames;
      float sum = 0;
      for (const Wave& w : waves) sum += std::cos(kTau * (w.kx * u + w.ky * v + w.speed * s) + w.phase);
      const float c = std::pow(std::clamp(1.0f - std::fabs(sum) / 2.2f, 0.0f, 1.0f), 6.0f);
      return Rgba{c, c, c, c};
    }));
  return t;
}

// Facets: each cell of a jittered grid tilts its own flat normal, like cut crystal.
RgbaTexture Facets(uint32_t side, int cells, int seed) {
  return Slice(Paint(side, side, [&](float u, float v) {
    const float fx = u * cells, fy = v * cells;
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
    return NormalColour((Hash01(bestX, bestY, seed + 2) - 0.5f) * 0.9f, (Hash01(bestX, bestY, seed + 3) - 0.5f) * 0.9f);
  }));
}

// Grey noise in every channel (different octaves per channel).
RgbaTexture Noise(uint32_t side, int cells, int seed, float floor) {
  return Slice(Paint(side, side, [&](float u, float v) {
    const float a = TileFbm(u, v, cells, 4, seed), b = TileFbm(u, v, cells * 2, 3, seed + 7);
    const float c = TileNoise(u, v, cells * 4, seed + 13);
    return Rgba{floor + (1 - floor) * a, floor + (1 - floor) * b, floor + (1 - floor) * c, 1};
  }));
}

// A four-pointed glint with a soft core.
RgbaTexture Sparkle() {
  return Slice(Paint(64, 64, [](float s, float t) {
    const float u = std::fabs(s * 2 - 1), v = std::fabs(t * 2 - 1);
    const float core = std::exp(-(u * u + v * v) * 18.0f);
    const float rays = std::exp(-u * 30.0f) * (1 - v) + std::exp(-v * 30.0f) * (1 - u);
    const float a = std::clamp(core + rays * 0.8f, 0.0f, 1.0f);
    return Rgba{0.9f + 0.1f * core, 0.95f, 1, a};
  }));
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
