#pragma once
// The painters of each group of worlds, gathered into one table by texture_painters.cpp.
#include <functional>
#include <vector>

#include "content/textures/dds_writer.h"

struct NamedPainter {
  const char* name;
  std::function<RgbaTexture()> paint;
};

std::vector<NamedPainter> ScrapSnowSkyDarkPainters();
std::vector<NamedPainter> CrystalUnderwaterPainters();
std::vector<NamedPainter> WaterPainters();  // Brick Street and Abandoned Houses
