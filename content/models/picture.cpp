/*
 * Paints and encodes the models' base-colour pictures. A Picture is a grid of float RGB colours;
 * the encoders turn it into HDR floats or 8-bit PNG bytes and let stb_image_write stream the file
 * into a byte vector. The noise hashes wrapped lattice points, so it tiles. Palette gives each
 * distinct colour a cell of an 8 by 8 grid, and Render paints the grid the swatch coordinates
 * point into.
 */
#include "content/models/picture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

Picture::Picture(int w, int h, Vec3 fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

bool PictureEntryIsPng(const std::string& reference) { return reference.rfind("__", 0) == 0; }

namespace {
// stb_image_write may call this several times; each chunk is appended to the vector passed as
// context.
void Collect(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<uint8_t> EncodeHdr(const Picture& picture) {
  std::vector<float> data;
  data.reserve(picture.pixels.size() * 3);
  // HDR keeps values above 1 and drops only negatives.
  for (const Vec3& p : picture.pixels) data.insert(data.end(), {std::max(p.x, 0.0f), std::max(p.y, 0.0f), std::max(p.z, 0.0f)});
  std::vector<uint8_t> out;
  stbi_write_hdr_to_func(Collect, &out, picture.width, picture.height, 3, data.data());
  return out;
}

std::vector<uint8_t> EncodePng(const Picture& picture) {
  std::vector<uint8_t> data;
  data.reserve(picture.pixels.size() * 3);
  // Clamped to 0..1 and rounded, so 0.5 becomes lround(127.5) = 128.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  for (const Vec3& p : picture.pixels) data.insert(data.end(), {byte(p.x), byte(p.y), byte(p.z)});
  std::vector<uint8_t> out;
  stbi_write_png_to_func(Collect, &out, picture.width, picture.height, 3, data.data(), picture.width * 3);
  return out;
}

std::vector<uint8_t> EncodePictureEntry(const std::string& reference, const Picture& picture) {
  return PictureEntryIsPng(reference) ? EncodePng(picture) : EncodeHdr(picture);
}

float Hash01(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
               static_cast<uint32_t>(seed) * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return (h & 0xffffff) / static_cast<float>(0x1000000);
}

float TileNoise(float x, float y, int cells, int seed) {
  const float fx = x * cells, fy = y * cells;
  const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  const float tx = fx - ix, ty = fy - iy;
  const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  // Lattice indices wrap modulo cells, so with cells = 4 column 4 is column 0 and the noise
  // repeats across the picture's edge.
  auto h = [&](int i, int j) { return Hash01(Picture::Wrap(i, cells), Picture::Wrap(j, cells), seed); };
  const float a = h(ix, iy), b = h(ix + 1, iy), c = h(ix, iy + 1), d = h(ix + 1, iy + 1);
  // Bilinear blend of the four corners with smoothstep weights.
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float TileFbm(float x, float y, int cells, int octaves, int seed) {
  float sum = 0, weight = 0, amp = 1;
  for (int o = 0; o < octaves; ++o) {
    // Each octave doubles the grid and gets its own seed; dividing by the summed weights, 1.75 for
    // three octaves, keeps the result in 0..1.
    sum += TileNoise(x, y, cells << o, seed + o * 101) * amp;
    weight += amp;
    amp *= 0.5f;
  }
  return sum / weight;
}

Mapping Palette::Swatch(Vec3 colour) {
  size_t i = 0;
  while (i < colours_.size() && Length(colours_[i] - colour) > 1e-6f) ++i;
  if (i == colours_.size()) colours_.push_back(colour);
  // Past the last swatch the colours wrap; the generator checks the count.
  const size_t slot = i % (kSide * kSide);
  // u and v point at the swatch's centre: slot 9 gives u = v = 1.5 / 8 = 0.1875.
  return Mapping::Swatch(reference_, (slot % kSide + 0.5f) / kSide, (slot / kSide + 0.5f) / kSide);
}

Picture Palette::Render() const {
  Picture p(kSide * kCell, kSide * kCell, {1, 0, 1});
  // Only the first 64 colours are painted; unused cells keep the fill colour.
  for (size_t i = 0; i < colours_.size() && i < kSide * kSide; ++i) {
    const int cx = static_cast<int>(i % kSide) * kCell, cy = static_cast<int>(i / kSide) * kCell;
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) p.At(cx + x, cy + y) = colours_[i];
  }
  return p;
}
