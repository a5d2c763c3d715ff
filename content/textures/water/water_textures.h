#pragma once
// The water worlds' textures: painted procedurally and written as DDS files (32-bit RGBA, one
// mip), under the names the worlds open.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kWaterTextureSide = 256;

const std::vector<std::string>& WaterTextureNames();

// The DDS file of a listed name; empty for any other name.
std::vector<uint8_t> PaintWaterTexture(const std::string& name);
