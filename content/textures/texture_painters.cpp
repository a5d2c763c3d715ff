#include "content/textures/texture_painters.h"

#include "content/textures/painter_groups.h"

namespace {
const std::vector<NamedPainter>& Painters() {
  static const std::vector<NamedPainter> painters = [] {
    std::vector<NamedPainter> all;
    for (auto group : {ScrapSnowSkyDarkPainters, CrystalUnderwaterPainters, WaterPainters})
      for (NamedPainter& p : group()) all.push_back(std::move(p));
    return all;
  }();
  return painters;
}
}  // namespace

RgbaTexture PaintTexture(const std::string& name) {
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
