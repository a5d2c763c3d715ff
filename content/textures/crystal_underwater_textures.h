#pragma once
// The Underwater and Crystal Palace textures, painted at build time and written as DDS files (RGBA8, one mip,
// straight alpha), one or more slices each.
#include <string>
#include <vector>

#include "content/textures/dds_writer.h"

// The names this generator can make, and the texture of one of them (an array; no images for
// others).
const std::vector<std::string>& CrystalUnderwaterTextureNames();
RgbaTexture PaintCrystalUnderwaterTexture(const std::string& name);
