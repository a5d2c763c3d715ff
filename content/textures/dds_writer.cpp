#include "content/textures/dds_writer.h"

#include <algorithm>
#include <cmath>

#include "archive/file_io.h"

namespace {
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

void RgbaImage::Set(uint32_t x, uint32_t y, float r, float g, float b, float a) {
  uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = Byte(r);
  p[1] = Byte(g);
  p[2] = Byte(b);
  p[3] = Byte(a);
}

std::vector<uint8_t> EncodeDds(const std::vector<RgbaImage>& faces) {
  std::vector<uint8_t> out;
  if (faces.size() != 1 && faces.size() != 6) return out;
  const uint32_t w = faces[0].width, h = faces[0].height;
  for (const RgbaImage& f : faces)
    if (f.width != w || f.height != h || f.pixels.size() != static_cast<size_t>(w) * h * 4) return out;
  const bool cube = faces.size() == 6;
  Put32(out, 0x20534444);  // "DDS "
  Put32(out, 124);
  Put32(out, 0x100F);  // caps, height, width, pitch, pixel format
  Put32(out, h);
  Put32(out, w);
  Put32(out, w * 4);
  Put32(out, 0);  // depth
  Put32(out, 1);  // mips
  for (int i = 0; i < 11; ++i) Put32(out, 0);
  Put32(out, 32);    // pixel format size
  Put32(out, 0x41);  // RGB with alpha
  Put32(out, 0);
  Put32(out, 32);
  Put32(out, 0x000000FF);
  Put32(out, 0x0000FF00);
  Put32(out, 0x00FF0000);
  Put32(out, 0xFF000000);
  Put32(out, cube ? 0x1008 : 0x1000);  // texture (complex for a cube)
  Put32(out, cube ? 0xFE00 : 0);        // all six cube faces
  for (int i = 0; i < 3; ++i) Put32(out, 0);
  for (const RgbaImage& f : faces) out.insert(out.end(), f.pixels.begin(), f.pixels.end());
  return out;
}

bool WriteDdsFile(const std::string& path, const std::vector<RgbaImage>& faces) {
  const std::vector<uint8_t> bytes = EncodeDds(faces);
  return !bytes.empty() && WriteFileAtomic(path, bytes.data(), bytes.size(), "dds");
}
