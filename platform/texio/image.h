#pragma once
// Decoded pictures and their conversion to the back buffer's format.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/texio/dxgi_format.h"
#include "platform/texio/image_name.h"

// One mip of a 2-D picture, rows packed without padding.
struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = DXGI_FORMAT_UNKNOWN;  // R8G8B8A8_UNORM, R16G16B16A16_FLOAT or R32G32B32A32_FLOAT
  std::vector<uint8_t> pixels;

  size_t RowPitch() const { return size_t{width} * BitsPerPixel(format) / 8; }
};

// Largest side a picture may claim; larger headers are refused before anything is decoded.
inline constexpr uint32_t kMaxPictureSide = 16384;

// Decodes a file image: PNG (checked by png_check.h, then stb_image) or JPEG (jpeg.h) to
// R8G8B8A8_UNORM for the Wic reader, a Radiance HDR file to R32G32B32A32_FLOAT (alpha 1) for the
// Radiance reader (our own, radiance.h). False, with `error` set, for anything else, a damaged or
// truncated file, a size beyond kMaxPictureSide, or more pixels than the file's bytes can encode.
bool DecodePicture(const uint8_t* data, size_t size, PictureReader reader, Image& out, std::string& error);

// Converts to R8G8B8A8_UNORM or R16G16B16A16_FLOAT (no filtering: the size stays; an alpha
// threshold would only matter for 1-bit alpha, which neither target has). Floats are clamped to
// 0..1 for the 8-bit target. False for any other pair of formats.
bool ConvertImage(Image& image, uint32_t targetFormat);

// Multiplies red, green and blue by alpha. False for a format it does not handle.
bool PremultiplyAlpha(Image& image);

uint16_t FloatToHalf(float f);  // rounds to nearest even; beyond the half range: the largest half
float HalfToFloat(uint16_t h);
