/*
 * Builds the world effects' textures as complete DDS file images in memory. Dds writes a fixed
 * legacy header with 8-bit channel masks, then walks every face, row and texel, asking a per-texel
 * callback to fill four bytes from its centre's u, v in 0..1. The patterns come from a hash-based
 * lattice, smoothed into tiling value noise and summed into octaves. MakeWorldTexture picks a
 * generator by exact name, and WorldTextureNames lists the same seven names.
 */
#include "content/textures/world_textures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

using Pixel = std::function<void(float u, float v, uint8_t* rgba)>;

// Clamps to 0..1 and rounds to the nearest level: 0.5 gives 128 and 1 gives 255.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Mixes the coordinates and the seed with unsigned multiplies, which wrap modulo 2^32 by
// definition, so the same inputs always give the same bits.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Wraps the coordinates into the period so the noise tiles. The double modulo handles negatives: x
// = -1 with period 4 gives 3. The low 16 bits of the hash become a value in 0..1.
float Lattice(int x, int y, int periodX, int periodY, uint32_t seed) {
  const uint32_t px = static_cast<uint32_t>((x % periodX + periodX) % periodX);
  const uint32_t py = static_cast<uint32_t>((y % periodY + periodY) % periodY);
  return static_cast<float>(Hash(px, py, seed) & 0xFFFF) / 65535.0f;
}
// Smooth value noise that repeats every periodX by periodY cells (u, v in cells).
float ValueNoise(float u, float v, int periodX, int periodY, uint32_t seed) {
  // The cell corner comes from floor, so negative u still picks the cell below, not the one toward
  // zero.
  const int x = static_cast<int>(std::floor(u)), y = static_cast<int>(std::floor(v));
  float fx = u - x, fy = v - y;
  // Eases the fractions with smoothstep so the slope is zero at cell edges and neighbouring cells
  // join without creases.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const float a = Lattice(x, y, periodX, periodY, seed), b = Lattice(x + 1, y, periodX, periodY, seed);
  const float c = Lattice(x, y + 1, periodX, periodY, seed), d = Lattice(x + 1, y + 1, periodX, periodY, seed);
  // Bilinear blend of the four corner values: first along x on the two rows, then between the rows
  // along y.
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}
// Octaves of noise over the unit square, tiling; about 0..1.
float Fractal(float u, float v, int period, uint32_t seed, int octaves) {
  // Each octave halves the amplitude and doubles both the frequency and the period, so every
  // octave still tiles the unit square. Dividing by `norm` keeps the result within 0..1; for
  // example, 3 octaves give norm 0.875.
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    // seed + o gives each octave its own lattice, so octaves are not scaled copies of one another.
    sum += amp * ValueNoise(u * period, v * period, period, period, seed + o);
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  return sum / norm;
}

// memcpy stores `v` in host byte order, which matches the little-endian DDS fields only on a
// little-endian host.
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); }

// A DDS file of `faces` square or rectangular RGBA8 surfaces (6 makes a cube map).
std::vector<uint8_t> Dds(int w, int h, int faces, const std::function<void(int face, float u, float v, uint8_t*)>& px) {
  // 128 header bytes (4 magic plus 124) followed by faces * w * h * 4 texel bytes, all zeroed, so
  // header fields never written stay 0.
  std::vector<uint8_t> f(128 + static_cast<size_t>(w) * h * 4 * faces, 0);
  Put32(f, 0, 0x20534444);            // "DDS "
  Put32(f, 4, 124);                   // header size
  Put32(f, 8, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
  Put32(f, 12, h);
  Put32(f, 16, w);
  Put32(f, 20, w * 4);                // row pitch
  Put32(f, 28, 1);                    // one mip
  Put32(f, 76, 32);                   // pixel format size
  Put32(f, 80, 0x41);                 // RGB with alpha
  // Bit count 32 with red in the lowest byte up to alpha in the highest, so each texel's bytes in
  // memory are R, G, B, A, matching o[0] to o[3] in the callbacks.
  Put32(f, 88, 32);
  Put32(f, 92, 0x000000FF);
  Put32(f, 96, 0x0000FF00);
  Put32(f, 100, 0x00FF0000);
  Put32(f, 104, 0xFF000000);
  Put32(f, 108, faces == 6 ? 0x1008 : 0x1000);  // texture (complex for a cube)
  Put32(f, 112, faces == 6 ? 0xFE00 : 0);       // all six faces
  // Texels are written face by face, then row by row. u and v are texel centres: with w = 4, u
  // runs 0.125, 0.375, 0.625, 0.875.
  uint8_t* p = f.data() + 128;
  for (int face = 0; face < faces; ++face)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x, p += 4) px(face, (x + 0.5f) / w, (y + 0.5f) / h, p);
  return f;
}
// A single square face; the callback ignores the face index.
std::vector<uint8_t> Flat(int size, const Pixel& px) {
  return Dds(size, size, 1, [&](int, float u, float v, uint8_t* o) { px(u, v, o); });
}

// Sets equal red, green and blue from `value`, and alpha separately.
void Grey(uint8_t* o, float value, float alpha = 1.0f) {
  o[0] = o[1] = o[2] = Byte(value);
  o[3] = Byte(alpha);
}

// Direction through a cube-map texel (D3D face order +x, -x, +y, -y, +z, -z).
void CubeDirection(int face, float u, float v, float d[3]) {
  // Maps u, v to s, t in -1..1 on the face, looks up that face's direction, then scales it to unit
  // length.
  const float s = 2 * u - 1, t = 2 * v - 1;
  const float dirs[6][3] = {{1, -t, -s}, {-1, -t, s}, {s, 1, t}, {s, -1, -t}, {s, -t, 1}, {-s, -t, -1}};
  const float len = std::sqrt(dirs[face][0] * dirs[face][0] + dirs[face][1] * dirs[face][1] + dirs[face][2] * dirs[face][2]);
  for (int i = 0; i < 3; ++i) d[i] = dirs[face][i] / len;
}

std::vector<uint8_t> DarkCubemap() {
  return Dds(64, 64, 6, [](int face, float u, float v, uint8_t* o) {
    float d[3];
    CubeDirection(face, u, v, d);
    // A deep violet night, a little lighter towards the horizon, with scattered faint stars.
    const float horizon = 1.0f - std::fabs(d[1]);
    const float haze = Fractal(u, v, 4, 50 + face, 3);
    // A star appears where the low 10 bits of the texel's hash fall below 6, about 6 texels in
    // 1024 per face. u * 64 recovers the texel index on the 64-wide face.
    const bool star = (Hash(static_cast<uint32_t>(u * 64), static_cast<uint32_t>(v * 64), 90 + face) & 0x3FF) < 6;
    const float s = star ? 0.6f : 0.0f;
    o[0] = Byte(0.05f + 0.08f * horizon * haze + s);
    o[1] = Byte(0.03f + 0.04f * horizon * haze + s);
    o[2] = Byte(0.10f + 0.14f * horizon * haze + s);
    o[3] = 255;
  });
}

std::vector<uint8_t> SparkGlow() {
  return Flat(64, [](float u, float v, uint8_t* o) {
    // x and y run from -1 to 1 across the sprite, and r is the distance from the centre, so corner
    // texels have r above 1.
    const float x = 2 * u - 1, y = 2 * v - 1, r = std::sqrt(x * x + y * y);
    // The core is 1 at the centre and near 0 by r = 0.5; the halo reaches 0 at r = 1.
    const float core = std::exp(-r * r * 18.0f), halo = std::max(0.0f, 1.0f - r) * 0.35f;
    // Two thin bars along the axes, about 1/14 of the half-width wide, each fading toward the
    // sprite's edge along its length.
    const float rays = std::max(0.0f, 1.0f - std::fabs(x) * 14.0f) * std::max(0.0f, 1.0f - std::fabs(y)) +
                       std::max(0.0f, 1.0f - std::fabs(y) * 14.0f) * std::max(0.0f, 1.0f - std::fabs(x));
    // Near the corners every term is 0; at texel (2, 2), r is about 1.30, so the alpha is 0.
    const float a = std::clamp(core + halo * halo * 2.0f + rays * 0.35f, 0.0f, 1.0f);
    Grey(o, a, a);
  });
}

std::vector<uint8_t> RingMask() {
  return Flat(128, [](float u, float v, uint8_t* o) {
    const float x = 2 * u - 1, y = 2 * v - 1, r = std::sqrt(x * x + y * y);
    // Local smoothstep: 0 at or below e0, 1 at or above e1.
    auto smooth = [](float e0, float e1, float t) {
      t = std::clamp((t - e0) / (e1 - e0), 0.0f, 1.0f);
      return t * t * (3 - 2 * t);
    };
    // Rises from r = 0.58 to 0.72, stays 1 up to 0.84, then falls to 0 by 0.97. Texel 114 of 128
    // has r of about 0.79, which gives full alpha; the centre texel gives 0.
    const float band = smooth(0.58f, 0.72f, r) * (1.0f - smooth(0.84f, 0.97f, r));
    // cos(3 * angle) swings the brightness between 0.7 and 1.0 in three lobes around the ring;
    // only the colour changes, since alpha is `band`.
    const float glint = 0.85f + 0.15f * std::cos(std::atan2(y, x) * 3.0f);
    Grey(o, band * glint, band);
  });
}

}  // namespace

const std::vector<std::string>& WorldTextureNames() {
  // Each entry needs a branch in MakeWorldTexture, or the name yields an empty file.
  static const std::vector<std::string> names = {"dark_cubemap.dds", "dark_noise.dds", "dark_ambient.dds",
                                                 "distortion.dds",   "wind_noise.dds", "spark.dds",
                                                 "ring_mask.dds"};
  return names;
}

// Exact string comparisons in turn; a name that matches none returns an empty vector.
std::vector<uint8_t> MakeWorldTexture(const std::string& name) {
  if (name == "dark_cubemap.dds") return DarkCubemap();
  if (name == "dark_noise.dds")
    return Flat(128, [](float u, float v, uint8_t* o) { Grey(o, Fractal(u, v, 8, 11, 4)); });
  if (name == "dark_ambient.dds")
    return Flat(16, [](float, float v, uint8_t* o) {
      o[0] = Byte(0.04f + 0.04f * v);
      o[1] = Byte(0.02f + 0.03f * v);
      o[2] = Byte(0.08f + 0.06f * v);
      o[3] = 255;
    });
  if (name == "distortion.dds")
    return Flat(128, [](float u, float v, uint8_t* o) {
      o[0] = Byte(Fractal(u, v, 4, 21, 3));
      o[1] = Byte(Fractal(u, v, 4, 37, 3));
      // Red and green are independent noise fields from different seeds; blue and alpha are fixed.
      o[2] = 128;
      o[3] = 255;
    });
  if (name == "wind_noise.dds")
    return Flat(256, [](float u, float v, uint8_t* o) {
      // Long streaks along u: coarse noise along the wind, fine across it.
      const float streak = ValueNoise(u * 4, v * 32, 4, 32, 61) * 0.7f + Fractal(u, v, 8, 71, 3) * 0.3f;
      Grey(o, streak);
    });
  if (name == "spark.dds") return SparkGlow();
  if (name == "ring_mask.dds") return RingMask();
  return {};
}
