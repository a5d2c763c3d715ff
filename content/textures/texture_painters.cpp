/*
 * Gathers the named painters of three groups into one list, built once on first use. PaintTexture
 * searches that list by name, and TextureNames copies its names in the same order, so both always
 * agree on the set of names.
 */
#include "content/textures/texture_painters.h"

#include <algorithm>
#include <cmath>

#include "content/textures/painting.h"

// Smoothstep: 0 at or below e0, 1 at or above e1, eased between. For example, Smooth(0, 1, 0.5)
// gives 0.5 * 0.5 * 2 = 0.5.
float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Normalises (-sx, -sy, 1) and maps each component from -1..1 to 0..1. A flat slope (0, 0) gives
// (0.5, 0.5, 1), and steeper slopes lower blue.
Rgba NormalColour(float sx, float sy) {
  const float len = std::sqrt(sx * sx + sy * sy + 1.0f);
  return {-sx / len * 0.5f + 0.5f, -sy / len * 0.5f + 0.5f, 1.0f / len * 0.5f + 0.5f, 1};
}

namespace {
const std::vector<NamedPainter>& Painters() {
  static const std::vector<NamedPainter> painters = [] {
    std::vector<NamedPainter> all;
    // Each group function is called once and its painters are moved into `all`; the group order
    // fixes the order of TextureNames.
    for (auto group : {ScrapSnowSkyDarkPainters, CrystalUnderwaterPainters, WaterPainters})
      for (NamedPainter& p : group()) all.push_back(std::move(p));
    return all;
  }();
  return painters;
}
}  // namespace

RgbaTexture PaintTexture(const std::string& name) {
  // A linear search where the first painter with a matching name wins.
  for (const NamedPainter& p : Painters())
    if (name == p.name) return p.paint();
  return {};
}

const std::vector<std::string>& TextureNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const NamedPainter& p : Painters()) v.push_back(p.name);
    return v;
  }();
  return names;
}
