#pragma once
// The Underwater and Crystal Palace textures, painted at build time and written as DDS files (RGBA8, one mip,
// straight alpha), one or more slices each.
#include <cstdint>
#include <string>
#include <vector>

struct TextureArray {
  uint32_t width = 0, height = 0, slices = 1;
  std::vector<uint8_t> rgba;  // slice by slice, rows from the top
  uint8_t* At(uint32_t x, uint32_t y, uint32_t slice = 0) { return &rgba[((slice * height + y) * width + x) * 4]; }
};

// A DDS file with the DX10 extension header holding the array as R8G8B8A8_UNORM.
std::vector<uint8_t> EncodeDdsArray(const TextureArray& t);

// The names this generator can make, and the texture of one of them (empty for others).
const std::vector<std::string>& CrystalUnderwaterTextureNames();
TextureArray PaintCrystalUnderwaterTexture(const std::string& name);
