/*
 * Encodes RGBA8 images as DDS file bytes and writes them to disk. EncodeDds checks the image count
 * against the layout and that all images share one size. For a plain image it can build a
 * box-filtered mip chain with HalfSize. It then fills a zeroed header by byte offset with Put32,
 * with the DX10 extension added for arrays, and appends the images followed by the mips.
 * WriteDdsFile calls the atomic file write only when encoding gave bytes.
 */
#include "content/textures/dds_writer.h"

#include <algorithm>
#include <cmath>

#include "archive/file_io.h"
#include "platform/texio/dds.h"
#include "platform/texio/dxgi_format.h"

namespace {
// Overwrites four bytes at `at`, little-endian. The vector must already extend past at + 4.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A layout outside the three cases falls out of the switch and is rejected.
bool CountFits(DdsLayout layout, size_t count) {
  switch (layout) {
    case DdsLayout::Plain: return count == 1;
    case DdsLayout::Cube: return count == 6;
    case DdsLayout::Array: return count >= 1;
  }
  return false;
}
}  // namespace

void RgbaImage::Set(uint32_t x, uint32_t y, float r, float g, float b, float a) {
  // There is no bounds check, so x and y must lie inside the image.
  uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = Byte(r);
  p[1] = Byte(g);
  p[2] = Byte(b);
  p[3] = Byte(a);
}

RgbaImage HalfSize(const RgbaImage& image) {
  RgbaImage half(std::max(image.width / 2, 1u), std::max(image.height / 2, 1u));
  for (uint32_t y = 0; y < half.height; ++y)
    for (uint32_t x = 0; x < half.width; ++x)
      for (size_t k = 0; k < 4; ++k) {
        // count is the number of source texels read: 4, or fewer where a source side is 1 texel.
        // (sum + count/2) / count rounds to nearest, so 10, 11, 11, 11 gives (43 + 2) / 4 = 11.
        unsigned sum = 0, count = 0;
        for (uint32_t sy = 2 * y; sy < std::min(2 * y + 2, image.height); ++sy)
          for (uint32_t sx = 2 * x; sx < std::min(2 * x + 2, image.width); ++sx, ++count)
            sum += image.pixels[(static_cast<size_t>(sy) * image.width + sx) * 4 + k];
        half.pixels[(static_cast<size_t>(y) * half.width + x) * 4 + k] = static_cast<uint8_t>((sum + count / 2) / count);
      }
  return half;
}

std::vector<uint8_t> EncodeDds(const RgbaTexture& t) {
  const std::vector<RgbaImage>& images = t.images;
  if (!CountFits(t.layout, images.size())) return {};
  // images[0] exists here because every layout that passes CountFits needs at least one image.
  const uint32_t w = images[0].width, h = images[0].height;
  for (const RgbaImage& i : images)
    if (i.width != w || i.height != h || i.pixels.size() != static_cast<size_t>(w) * h * 4) return {};
  const bool cube = t.layout == DdsLayout::Cube, dx10 = t.layout == DdsLayout::Array;
  std::vector<RgbaImage> chain;
  if (t.mips && t.layout == DdsLayout::Plain)
    for (RgbaImage level = HalfSize(images[0]);; level = HalfSize(level)) {
      chain.push_back(level);
      if (level.width == 1 && level.height == 1) break;
    }
  const bool mipmapped = !chain.empty();
  // The header starts zeroed, so every field not written below reads as 0.
  std::vector<uint8_t> out(dx10 ? kDdsDx10HeaderEnd : kDdsHeaderEnd, 0);
  Put32(out, 0, kDdsMagic);
  Put32(out, 4, 124);     // header size
  Put32(out, 8, mipmapped ? 0x2100F : 0x100F);  // caps, height, width, pitch, pixel format (, mips)
  Put32(out, 12, h);
  Put32(out, 16, w);
  Put32(out, 20, w * 4);
  Put32(out, 28, static_cast<uint32_t>(1 + chain.size()));  // mips
  Put32(out, 76, 32);  // pixel format size
  if (dx10) {
    Put32(out, 80, 0x4);         // four-CC
    Put32(out, 84, 0x30315844);  // "DX10"
    Put32(out, 128, DXGI_FORMAT_R8G8B8A8_UNORM);
    Put32(out, 132, static_cast<uint32_t>(DdsDimension::Texture2D));
    Put32(out, 140, static_cast<uint32_t>(images.size()));
  } else {
    Put32(out, 80, 0x41);  // RGB with alpha
    Put32(out, 88, 32);
    Put32(out, 92, 0x000000FF);
    Put32(out, 96, 0x0000FF00);
    Put32(out, 100, 0x00FF0000);
    Put32(out, 104, 0xFF000000);
  }
  Put32(out, 108, cube ? 0x1008 : mipmapped ? 0x401008 : 0x1000);  // texture (complex for a cube or mips)
  Put32(out, 112, cube ? 0xFE00 : 0);        // all six cube faces
  // Top-level images go first in file order, then the mip chain, which only a Plain texture can
  // have.
  for (const RgbaImage& i : images) out.insert(out.end(), i.pixels.begin(), i.pixels.end());
  for (const RgbaImage& i : chain) out.insert(out.end(), i.pixels.begin(), i.pixels.end());
  return out;
}

bool WriteDdsFile(const std::string& path, const RgbaTexture& t) {
  const std::vector<uint8_t> bytes = EncodeDds(t);
  // An empty encoding returns false before any file is touched.
  return !bytes.empty() && WriteFileAtomic(path, bytes.data(), bytes.size(), "dds");
}
