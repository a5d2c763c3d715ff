/*
 * Decodes picture files into an Image and converts or premultiplies its pixels. DecodePicture
 * routes by reader and by signature: Radiance files go to DecodeRadiance, JPEG to DecodeJpeg, and
 * anything else must pass CheckPng before stb_image decodes it to R8G8B8A8_UNORM. ConvertImage and
 * PremultiplyAlpha go pixel by pixel through LoadPixel, which widens a handled format to four
 * floats, and StorePixel, which narrows them to 8-bit or half, the half steps using FloatToHalf
 * and HalfToFloat.
 */
#include "platform/texio/image.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/texio/jpeg.h"
#include "platform/texio/png_check.h"
#include "platform/texio/radiance.h"

namespace {


float Unorm8(uint8_t v) { return v / 255.0f; }

uint8_t ToUnorm8(float v) {
  // A NaN fails the comparison, so it lands here with the negatives.
  if (!(v > 0.0f)) return 0;  // also NaN
  if (v >= 1.0f) return 255;
  // Adding 0.5 before truncating rounds to nearest: 0.5 gives 128.
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

// The four channels of pixel i as floats.
void LoadPixel(const Image& im, size_t i, float c[4]) {
  switch (im.format) {
    case DXGI_FORMAT_R8G8B8A8_UNORM:
      for (int k = 0; k < 4; ++k) c[k] = Unorm8(im.pixels[i * 4 + k]);
      break;
    case DXGI_FORMAT_R16G16B16A16_FLOAT:
      for (int k = 0; k < 4; ++k) {
        uint16_t h;
        std::memcpy(&h, &im.pixels[i * 8 + k * 2], 2);
        c[k] = HalfToFloat(h);
      }
      break;
    // The callers shown test Handled first, so 32-bit float is the only format left here.
    default:  // R32G32B32A32_FLOAT
      std::memcpy(c, &im.pixels[i * 16], 16);
  }
}

void StorePixel(std::vector<uint8_t>& out, uint32_t format, size_t i, const float c[4]) {
  // Only the two conversion targets are written here; PremultiplyAlpha copies 32-bit floats back
  // itself.
  if (format == DXGI_FORMAT_R8G8B8A8_UNORM) {
    for (int k = 0; k < 4; ++k) out[i * 4 + k] = ToUnorm8(c[k]);
  } else {
    for (int k = 0; k < 4; ++k) {
      uint16_t h = FloatToHalf(c[k]);
      std::memcpy(&out[i * 8 + k * 2], &h, 2);
    }
  }
}

bool Handled(uint32_t f) {
  return f == DXGI_FORMAT_R8G8B8A8_UNORM || f == DXGI_FORMAT_R16G16B16A16_FLOAT ||
         f == DXGI_FORMAT_R32G32B32A32_FLOAT;
}

}  // namespace

uint16_t FloatToHalf(float f) {
  uint32_t x;
  std::memcpy(&x, &f, 4);
  const uint16_t sign = static_cast<uint16_t>((x >> 16) & 0x8000u);
  x &= 0x7FFFFFFFu;
  if (x > 0x7F800000u) return sign | 0x7E00u;  // NaN
  // The result saturates to 0x7BFF, the largest finite half, 65504, rather than infinity.
  if (x >= 0x477FF000u) return sign | 0x7BFFu;  // rounds to 65520 or more, infinity included
  if (x < 0x38800000u) {                       // below the smallest normal half
    // Below 2^-25, half of the smallest subnormal, everything rounds to zero; exactly 2^-25 goes
    // on and ties to even, which is zero.
    if (x < 0x33000000u) return sign;          // rounds to 0
    const uint32_t mant = (x & 0x7FFFFFu) | 0x800000u;
    // The float exponent field here is 102..112. Example: 2^-15 has field 112, so shift 14 and
    // 0x800000 >> 14 = 0x200, which is 512 * 2^-24 = 2^-15.
    const int shift = 126 - static_cast<int>(x >> 23);  // 14..24
    uint32_t h = mant >> shift;
    const uint32_t rem = mant & ((1u << shift) - 1u), half = 1u << (shift - 1);
    // Round to nearest, ties to even; a carry into bit 10 yields exactly the smallest normal half,
    // which is its right encoding.
    if (rem > half || (rem == half && (h & 1u))) ++h;
    return sign | static_cast<uint16_t>(h);
  }
  // Rebias the exponent from 127 to 15. Example: 1.0f is 0x3F800000, >> 13 gives 0x1FC00, minus
  // 0x1C000 gives 0x3C00, the half 1.0.
  uint32_t h = ((x >> 13) - (112u << 10));
  const uint32_t rem = x & 0x1FFFu;
  // A carry out of the mantissa raises the exponent correctly; the check above keeps it from
  // reaching infinity.
  if (rem > 0x1000u || (rem == 0x1000u && (h & 1u))) ++h;
  return sign | static_cast<uint16_t>(h);
}

float HalfToFloat(uint16_t h) {
  const uint32_t sign = uint32_t{h & 0x8000u} << 16;
  const uint32_t exp = (h >> 10) & 0x1Fu, mant = h & 0x3FFu;
  float v;
  if (exp == 0) {
    // Subnormal: mantissa times 2^-24.
    v = std::ldexp(static_cast<float>(mant), -24);
  } else if (exp == 31) {
    v = mant ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
  } else {
    // Normal: (1024 + mantissa) * 2^(exp-25), e.g. 0x3C00 gives 1024 * 2^-10 = 1.
    v = std::ldexp(static_cast<float>(mant | 0x400u), static_cast<int>(exp) - 25);
  }
  return sign ? -v : v;
}

bool DecodePicture(const uint8_t* data, size_t size, PictureReader reader, Image& out, std::string& error) {
  // The cap matches the int length stbi_load_from_memory takes.
  if (data == nullptr || size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max())) {
    error = "empty or oversized file";
    return false;
  }
  if (reader == PictureReader::Radiance) return DecodeRadiance(data, size, kMaxPictureSide, out, error);
  // JPEG goes to libjpeg-turbo: damaged JPEG files stop stb's decoder on an assertion. stb_image
  // decodes only what CheckPng let through.
  if (IsJpeg(data, size)) return DecodeJpeg(data, size, kMaxPictureSide, out, error);
  if (!CheckPng(data, size, kMaxPictureSide, error)) return false;
  int w = 0, h = 0, comp = 0;
  // Asking for 4 channels gives RGBA8 for every PNG; `comp` receives the file's own count and is
  // not used.
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 4);
  if (pixels == nullptr) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "decoding failed";
    return false;
  }
  out.width = static_cast<uint32_t>(w);
  out.height = static_cast<uint32_t>(h);
  out.format = DXGI_FORMAT_R8G8B8A8_UNORM;
  // Copying into the vector lets the stb buffer be released at once.
  out.pixels.assign(pixels, pixels + out.RowPitch() * out.height);
  stbi_image_free(pixels);
  return true;
}

bool ConvertImage(Image& image, uint32_t targetFormat) {
  if (!Handled(image.format) ||
      (targetFormat != DXGI_FORMAT_R8G8B8A8_UNORM && targetFormat != DXGI_FORMAT_R16G16B16A16_FLOAT))
    return false;
  if (image.format == targetFormat) return true;
  const size_t count = size_t{image.width} * image.height;
  // One pixel's bytes of the target format times the pixel count.
  std::vector<uint8_t> out(count * BitsPerPixel(targetFormat) / 8);
  float c[4];
  for (size_t i = 0; i < count; ++i) {
    LoadPixel(image, i, c);
    StorePixel(out, targetFormat, i, c);
  }
  image.pixels.swap(out);
  image.format = targetFormat;
  return true;
}

bool PremultiplyAlpha(Image& image) {
  const size_t count = size_t{image.width} * image.height;
  if (image.format == DXGI_FORMAT_R8G8B8A8_UNORM) {
    for (size_t i = 0; i < count; ++i) {
      uint8_t* p = &image.pixels[i * 4];
      // (c * a + 127) / 255 rounds the product to nearest: c = 200, a = 128 gives 25727 / 255 =
      // 100.
      for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((p[k] * p[3] + 127) / 255);
    }
    return true;
  }
  if (!Handled(image.format)) return false;
  float c[4];
  for (size_t i = 0; i < count; ++i) {
    LoadPixel(image, i, c);
    for (int k = 0; k < 3; ++k) c[k] *= c[3];
    // StorePixel does not write 32-bit floats, so they are copied back directly.
    if (image.format == DXGI_FORMAT_R32G32B32A32_FLOAT)
      std::memcpy(&image.pixels[i * 16], c, 16);
    else
      StorePixel(image.pixels, image.format, i, c);
  }
  return true;
}
