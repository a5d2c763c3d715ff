#pragma once
// Writing RGBA8 textures as DDS files (legacy header, one mip), plain 2-D or cube.
#include <cstdint>
#include <string>
#include <vector>

struct RgbaImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4, rows from the top

  RgbaImage(uint32_t w, uint32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
  // Channels 0..1, clamped and rounded.
  void Set(uint32_t x, uint32_t y, float r, float g, float b, float a);
};

// The DDS file image of `faces`: one face gives a 2-D texture, six (+x, -x, +y, -y, +z, -z) a
// cube. All faces must share one size; empty on a mismatch.
std::vector<uint8_t> EncodeDds(const std::vector<RgbaImage>& faces);

// Writes the file atomically; false on failure.
bool WriteDdsFile(const std::string& path, const std::vector<RgbaImage>& faces);
