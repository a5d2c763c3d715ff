#pragma once
// Writing RGBA8 textures as DDS files: a 2-D image (alone or with its mip chain) or a cube under
// the legacy header, or an array of slices under the DX10 extension header.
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

enum class DdsLayout {
  Plain,  // one image, legacy header
  Cube,   // six faces (+x, -x, +y, -y, +z, -z), legacy header
  Array,  // one or more slices, DX10 header (R8G8B8A8_UNORM)
};

struct RgbaTexture {
  DdsLayout layout = DdsLayout::Plain;
  std::vector<RgbaImage> images;  // all of one size, in file order
  bool mips = false;              // a plain image also gets its box-filtered mips down to 1 x 1
};

// The next mip of `image`: each texel the mean of the (up to) 2 x 2 texels it covers.
RgbaImage HalfSize(const RgbaImage& image);

// The DDS file image of `t`; empty when the number of images does not fit the layout or their
// sizes differ.
std::vector<uint8_t> EncodeDds(const RgbaTexture& t);

// Writes the file atomically; false on failure.
bool WriteDdsFile(const std::string& path, const RgbaTexture& t);
