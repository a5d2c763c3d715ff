// The textures of the water worlds (Brick Street, Abandoned Houses), 256 x 256 each.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <utility>

#include "content/models/picture.h"
#include "content/textures/painting.h"

namespace {

constexpr uint32_t kSide = 256;

using Painter = std::function<Rgba(float u, float v)>;

Rgba Grey(float v, float a = 1) { return {v, v, v, a}; }

// Bricks laid as the Brick Street block sides are painted: 6 courses of 3, every other course
// shifted by half a brick. 1 on a brick's face, falling to 0 in the mortar.
float BrickFace(float u, float v) {
  const float rows = 6, columns = 3;
  const float row = std::floor(v * rows);
  const float x = u * columns + (static_cast<int>(row) % 2 == 0 ? 0.0f : 0.5f);
  const float fx = x - std::floor(x), fy = v * rows - row;
  const float edge = std::min({fx / columns, (1 - fx) / columns, fy / rows, (1 - fy) / rows});  // in u, v
  return Smooth(0.008f, 0.022f, edge);
}

float BrickHeight(float u, float v) {
  return 0.25f + 0.55f * BrickFace(u, v) + 0.2f * (TileFbm(u, v, 16, 3, 21) - 0.5f);
}

// Faces worn hollow toward their middle (the broad shape a coarsely cut face follows) under
// crumbling detail and cracks (what the normals and the crevices show).
float RuinsHeight(float u, float v) {
  const float pi = 3.14159265f;
  const float hollow = std::sin(pi * u) * std::sin(pi * v) + 0.2f * (TileNoise(u, v, 2, 47) - 0.5f);
  const float base = TileFbm(u, v, 6, 4, 41) - 0.5f;
  const float crack = 1 - Smooth(0.0f, 0.04f, std::abs(TileNoise(u, v, 5, 43) - 0.5f));
  return std::clamp(0.9f - 0.7f * hollow + 0.7f * base - 0.35f * crack, 0.0f, 1.0f);
}

// A tangent-space normal from a height field, encoded 0..1.
Rgba NormalOf(const std::function<float(float, float)>& height, float u, float v, float strength) {
  const float d = 1.0f / kSide;
  const float du = (height(u + d, v) - height(u - d, v)) * strength;
  const float dv = (height(u, v + d) - height(u, v - d)) * strength;
  return NormalColour(du, dv);
}

float Wrap01(float t) { return t - std::floor(t); }

}  // namespace

std::vector<NamedPainter> WaterPainters() {
  const std::pair<const char*, Painter> painters[] = {
      {"rennga_ambient.dds",
       [](float u, float v) {
         return Grey(0.45f + 0.55f * BrickFace(u, v) * (0.85f + 0.15f * TileFbm(u, v, 8, 2, 5)));
       }},
      {"rennga_displacement.dds", [](float u, float v) { return Grey(BrickHeight(u, v)); }},
      {"rennga_normal.dds",
       [](float u, float v) {
         return NormalOf([](float a, float b) { return BrickHeight(Wrap01(a), Wrap01(b)); }, u, v, 8);
       }},
      {"rennga_specular.dds",
       [](float u, float v) { return Grey((0.3f + 0.6f * TileFbm(u, v, 8, 3, 9)) * (0.4f + 0.6f * BrickFace(u, v))); }},
      {"waterfall.dds",
       [](float u, float v) {
         const float streak = TileFbm(u, v * 0.25f, 32, 2, 13);
         return Rgba{0.75f + 0.2f * streak, 0.85f + 0.12f * streak, 1.0f, 0.35f + 0.55f * streak};
       }},
      {"ruins_normal.dds",
       [](float u, float v) {
         return NormalOf([](float a, float b) { return RuinsHeight(Wrap01(a), Wrap01(b)); }, u, v, 6);
       }},
      {"ruins_height.dds", [](float u, float v) { return Grey(RuinsHeight(u, v)); }},
      {"ruins_specular.dds", [](float u, float v) { return Grey(0.2f + 0.6f * TileFbm(u, v, 8, 3, 61)); }},
      {"puddle_mask.dds", [](float u, float v) { return Grey(Smooth(0.46f, 0.56f, TileFbm(u, v, 4, 3, 71))); }},
      {"ruins_particle.dds",
       [](float u, float v) {
         const float dx = u - 0.5f, dy = v - 0.5f;
         const float d = std::sqrt(dx * dx + dy * dy) * 2 * (0.85f + 0.3f * TileNoise(u, v, 4, 81));
         const float a = std::clamp(1 - d * d, 0.0f, 1.0f);
         return Rgba{0.95f, 0.9f, 0.82f, a * a};
       }},
  };
  std::vector<NamedPainter> named;
  for (const auto& [name, paint] : painters) {
    // The displacing height maps carry their mips: the relief programs read the level that
    // matches how far apart a patch's vertices lie.
    const bool mips = std::string_view(name) == "rennga_displacement.dds" || std::string_view(name) == "ruins_height.dds";
    named.push_back({name, [paint, mips] {
                       RgbaTexture t = Plain(Paint(kSide, kSide, paint));
                       t.mips = mips;
                       return t;
                     }});
  }
  return named;
}
