// The textures of the Scrap, Snow, Sky and Dark Zone worlds.
#include "content/textures/painting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

constexpr float kPi = 3.14159265f;

// Hashes a lattice point and seed to 0..1 by multiplying with fixed constants in wrapping uint32
// arithmetic and mixing with xor-shifts. It keeps 24 bits so the float division is exact.
float Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / 16777215.0f;
}

// Smooth value noise over a lattice of periodX by periodY cells that wraps around (tileable).
float Noise(float x, float y, int periodX, int periodY, int seed) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - ix, fy = y - iy;
  // Smoothstep weights give the blend zero slope at cell edges, so no creases show.
  const float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
  auto at = [&](int cx, int cy) {
    // The double modulo maps negative cells into 0..period-1, so -1 with period 4 wraps to 3 and
    // the lattice tiles. Periods must be positive.
    return Hash(((cx % periodX) + periodX) % periodX, ((cy % periodY) + periodY) % periodY, seed);
  };
  const float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
  return (a + (b - a) * ux) * (1 - uy) + (c + (d - c) * ux) * uy;
}

// Octaves of tileable noise over the unit square, 0..1.
float Fbm(float u, float v, int octaves, int basePeriod, int seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  int period = basePeriod;
  for (int o = 0; o < octaves; ++o) {
    // The period doubles with the frequency, so every octave still wraps exactly once across the
    // unit square.
    sum += Noise(u * period, v * period, period, period, seed + o) * amp;
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  // Dividing by the summed amplitudes keeps the result in 0..1. Three octaves weigh 0.5, 0.25 and
  // 0.125, so norm is 0.875. octaves must be at least 1.
  return sum / norm;
}

// Height of the scrap's dented, riveted metal.
float ScrapHeight(float u, float v) {
  const float dents = Fbm(u, v, 4, 4, 31);
  // For u and v in 0..1 this splits the square into a 4 x 4 grid of plates, with pu, pv the offset
  // from a plate's centre in -0.5..0.5.
  const float pu = std::fmod(u * 4, 1.0f) - 0.5f, pv = std::fmod(v * 4, 1.0f) - 0.5f;
  // The rivet is 1 within 0.03 of each plate centre and fades to 0 by 0.06.
  const float rivet = 1 - Smooth(0.03f, 0.06f, std::sqrt(pu * pu + pv * pv));
  const float seam = 1 - Smooth(0.0f, 0.02f, std::min(std::fabs(pu), std::fabs(pv)) - 0.47f);
  return dents * 0.6f + rivet * 0.5f - seam * 0.3f;
}

// Snowflake: six arms with side branches, soft at the edges.
float Flake(float u, float v) {
  const float x = u * 2 - 1, y = v * 2 - 1;
  const float r = std::sqrt(x * x + y * y);
  if (r > 1) return 0;
  float a = std::atan2(y, x);
  // Adding 2π makes the angle positive before fmod folds it into one 60-degree sector; subtracting
  // π/6 centres that sector on the arm.
  a = std::fmod(a + 2 * kPi, kPi / 3) - kPi / 6;  // folded into one arm
  const float ax = r * std::cos(a), ay = std::fabs(r * std::sin(a));
  float d = ay;  // distance to the arm
  for (float b : {0.35f, 0.6f}) {  // side branches at 60 degrees
    const float bx = ax - b, by = ay;
    // Each branch leaves the arm at ax = b and rises at 60 degrees (slope √3) for 0.3 units.
    // Halving the vertical gap turns it into the perpendicular distance to that line.
    if (bx > 0 && bx < 0.3f) d = std::min(d, std::fabs(by - bx * 1.732f) * 0.5f);
  }
  const float arm = 1 - Smooth(0.02f, 0.07f, d);
  const float core = 1 - Smooth(0.1f, 0.22f, r);
  const float halo = (1 - r) * 0.35f;
  // The arm fades out between r 0.7 and 0.95, and the brightest of arm, core and halo wins.
  return std::clamp(std::max(std::max(arm * (1 - Smooth(0.7f, 0.95f, r)), core), halo), 0.0f, 1.0f);
}

// A sky of cold light for the snow's reflections, by direction.
void Sky(float dx, float dy, float dz, float& r, float& g, float& b) {
  const float l = std::sqrt(dx * dx + dy * dy + dz * dz);
  // up runs from -1 straight down to 1 straight up.
  const float up = dy / l;
  const float t = Smooth(-0.2f, 0.8f, up);
  r = 0.78f + (0.45f - 0.78f) * t;
  g = 0.84f + (0.62f - 0.84f) * t;
  b = 0.92f + (0.85f - 0.92f) * t;
  if (up < 0) {
    // With the edges reversed, s grows from 0 at the horizon to 1 by up = -0.3, blending below the
    // horizon towards a pale ground colour.
    const float s = Smooth(0.0f, -0.3f, up);
    r += (0.9f - r) * s;
    g += (0.92f - g) * s;
    b += (0.95f - b) * s;
  }
  // The low winter sun.
  const float sun = std::max(0.0f, (dx * 0.577f + dy * 0.577f + dz * 0.577f) / l);
  // The power of 64 keeps the glow to a tight spot around the sun's direction.
  const float glow = std::pow(sun, 64.0f) * 0.6f;
  r += glow;
  g += glow * 0.95f;
  b += glow * 0.85f;
}

// Six faces of n x n (+x, -x, +y, -y, +z, -z), each texel painted from its unit direction.
using CubePainter =
    std::function<Rgba(int face, float dx, float dy, float dz, float u, float v, uint32_t x, uint32_t y)>;
RgbaTexture PaintCube(uint32_t n, const CubePainter& paint) {
  RgbaTexture cube{DdsLayout::Cube, {}};
  for (int f = 0; f < 6; ++f) {
    cube.images.push_back(Paint(n, n, [&](float u, float v, uint32_t x, uint32_t y) {
      // a and b map texel centres to -1..1 across the face. b grows downwards, which is why the
      // side faces use -b for up.
      const float a = u * 2 - 1, b = v * 2 - 1;  // face coordinates, b down
      float d[3];
      switch (f) {
        // Each case puts the face's major axis at ±1 and the face coordinates on the other two, in
        // the +x, -x, +y, -y, +z, -z order of the Cube layout.
        case 0: d[0] = 1, d[1] = -b, d[2] = -a; break;
        case 1: d[0] = -1, d[1] = -b, d[2] = a; break;
        case 2: d[0] = a, d[1] = 1, d[2] = b; break;
        case 3: d[0] = a, d[1] = -1, d[2] = -b; break;
        case 4: d[0] = a, d[1] = -b, d[2] = 1; break;
        default: d[0] = -a, d[1] = -b, d[2] = -1; break;
      }
      // Normalising hands painters a unit direction whichever face the texel is on.
      const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      return paint(f, d[0] / l, d[1] / l, d[2] / l, u, v, x, y);
    }));
  }
  return cube;
}

}  // namespace

std::vector<NamedPainter> ScrapSnowSkyDarkPainters() {
  return {
    {"noise.dds",
     [] {
       return Plain(Paint(256, 256, [](float u, float v) {
         // The channels use base periods 8, 16 and 32, so each carries a different scale of
         // detail.
         const float n = Fbm(u, v, 5, 8, 11);
         return Rgba{n, Fbm(u, v, 3, 16, 12), Fbm(u, v, 2, 32, 13), 1};
       }));
     }},
    {"rust_ao.dds",
     [] {
       return Plain(Paint(256, 256, [](float u, float v) {
         // Rust and burn-out in red, cavities in green.
         const float rust = Smooth(0.42f, 0.85f, Fbm(u, v, 5, 4, 21));
         // Ambient occlusion runs from 0.5 in the deepest cavity to 1.
         const float ao = 1 - (1 - Fbm(u, v, 3, 8, 22)) * 0.5f;
         return Rgba{rust, ao, 0, 1};
       }));
     }},
    {"emissiveTexture.dds",
     [] {
       return Plain(Paint(256, 256, [](float u, float v) {
         // Hot cracks: thin ridges of the noise.
         const float ridge = 1 - std::fabs(Fbm(u, v, 4, 4, 41) * 2 - 1);
         const float glow = Smooth(0.96f, 0.995f, ridge);
         return Rgba{glow, glow * 0.4f, glow * 0.08f, 1};
       }));
     }},
    {"spark.dds",
     [] {
       return Plain(Paint(64, 64, [](float u, float v) {
         const float dx = u * 2 - 1, dy = v * 2 - 1, r = std::sqrt(dx * dx + dy * dy);
         const float core = 1 - Smooth(0.0f, 0.35f, r), halo = std::pow(std::max(0.0f, 1 - r), 2.5f);
         const float a = std::clamp(core + halo * 0.6f, 0.0f, 1.0f);
         return Rgba{1, 0.85f + 0.15f * core, 0.5f + 0.5f * core, a};
       }));
     }},
    {"ScrapNormal.dds",
     [] {
       return Plain(Paint(256, 256, [](float u, float v) {
         // e is one texel of the 256-wide image. The central differences give slopes that are
         // scaled by 8 into the normal.
         const float e = 1.0f / 256;
         const float hx = ScrapHeight(u + e, v) - ScrapHeight(u - e, v);
         const float hy = ScrapHeight(u, v + e) - ScrapHeight(u, v - e);
         return NormalColour(hx * 8, hy * 8);
       }));
     }},
    {"ScrapSpecular.dds",
     [] {
       return Plain(Paint(256, 256, [](float u, float v) {
         // Bare metal shines, rust does not.
         const float rust = Smooth(0.4f, 0.75f, Fbm(u, v, 4, 4, 21));
         const float s = (0.8f - rust * 0.65f) * (0.85f + 0.15f * Fbm(u, v, 2, 32, 51));
         return Rgba{s, s, s, 1};
       }));
     }},
    {"SnowParticle.dds",
     [] {
       return Plain(Paint(64, 64, [](float u, float v) { return Rgba{1, 1, 1, Flake(u, v)}; }));
     }},
    {"snowfootprint.dds",
     [] {
       return Plain(Paint(64, 64, [](float u, float v) {
         // A boot print, toe to the top: a sole and a heel, deepest in the middle.
         auto blob = [](float px, float py, float cx, float cy, float rx, float ry) {
           const float dx = (px - cx) / rx, dy = (py - cy) / ry;
           return 1 - Smooth(0.7f, 1.0f, std::sqrt(dx * dx + dy * dy));
         };
         // Sole and heel are soft ellipses, and the max merges them where they meet.
         const float d = std::max(blob(u, v, 0.5f, 0.36f, 0.26f, 0.3f), blob(u, v, 0.5f, 0.8f, 0.2f, 0.15f));
         return Rgba{d, d, d, 1};
       }));
     }},
    {"cubemap.dds",
     [] {
       return PaintCube(64, [](int, float dx, float dy, float dz, float, float, uint32_t, uint32_t) {
         float r, g, b;
         Sky(dx, dy, dz, r, g, b);
         return Rgba{r, g, b, 1};
       });
     }},
    {"dark_cubemap.dds",
     [] {
       return PaintCube(64, [](int f, float, float dy, float, float u, float v, uint32_t x, uint32_t y) {
         // A deep violet night, a little lighter towards the horizon, with scattered faint stars.
         const float horizon = 1.0f - std::fabs(dy);
         const float haze = Fbm(u, v, 3, 4, 50 + f) * horizon;
         // About 0.6% of texels become stars. Each face adds f to the seed, so the faces don't
         // repeat one pattern.
         const float star = Hash(static_cast<int>(x), static_cast<int>(y), 90 + f) < 0.006f ? 0.6f : 0.0f;
         return Rgba{0.05f + 0.08f * haze + star, 0.03f + 0.04f * haze + star, 0.10f + 0.14f * haze + star, 1};
       });
     }},
    {"dark_noise.dds",
     [] {
       return Plain(Paint(128, 128, [](float u, float v) {
         const float n = Fbm(u, v, 4, 8, 61);
         return Rgba{n, n, n, 1};
       }));
     }},
    {"dark_ambient.dds",
     [] {
       // This is a dim vertical gradient that grows brighter towards the bottom row.
       return Plain(Paint(16, 16, [](float, float v) {
         return Rgba{0.04f + 0.04f * v, 0.02f + 0.03f * v, 0.08f + 0.06f * v, 1};
       }));
     }},
    {"distortion.dds",
     [] {
       // Red and green are two noises with different seeds; blue stays at 0.5.
       return Plain(
           Paint(128, 128, [](float u, float v) { return Rgba{Fbm(u, v, 3, 4, 71), Fbm(u, v, 3, 4, 87), 0.5f, 1}; }));
     }},
    {"wind_noise.dds",
     [] {
       return Plain(Paint(256, 256, [](float u, float v) {
         // Long streaks along u: coarse noise along the wind, fine across it.
         const float streak = Noise(u * 4, v * 32, 4, 32, 91) * 0.7f + Fbm(u, v, 3, 8, 101) * 0.3f;
         return Rgba{streak, streak, streak, 1};
       }));
     }},
    {"ring_mask.dds",
     [] {
       return Plain(Paint(128, 128, [](float u, float v) {
         const float dx = u * 2 - 1, dy = v * 2 - 1, r = std::sqrt(dx * dx + dy * dy);
         // The ring rises between r 0.58 and 0.72 and falls between 0.84 and 0.97, and is clear
         // inside and outside.
         const float band = Smooth(0.58f, 0.72f, r) * (1 - Smooth(0.84f, 0.97f, r));
         // Three times the angle gives three brighter lobes around the ring.
         const float glint = 0.85f + 0.15f * std::cos(std::atan2(dy, dx) * 3);
         // Alpha is the band alone, so the glint only tints the colour.
         return Rgba{band * glint, band * glint, band * glint, band};
       }));
     }},
  };
}
