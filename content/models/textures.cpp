/*
 * Procedurally paints the square kSurfacePixels-wide pictures for each world's floor faces, goal
 * spot, cracked floor, baggage faces and ice. PaintSurface picks a per-pixel function, and Paint
 * evaluates it at every pixel centre. Each function layers shared helpers: bricks, jittered cells,
 * segment distances, a crack network, border darkening and glows. These sit over the tileable
 * noise from TileNoise and TileFbm. Fixed seeds make every picture the same on every run, and the
 * static crack sets are built once on first use.
 */
#include "content/models/textures.h"

#include "content/models/worlds.h"

#include <algorithm>
#include <cmath>

namespace {
// All coordinates below are pixels in 0..N.
constexpr int N = kSurfacePixels;
constexpr float kPi = 3.14159265f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Smoothstep: 0 below e0, 1 above e1 and cubic in between. For example, Smooth(0, 2, 1) gives t =
// 0.5 and returns 0.5.
float Smooth(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
Vec3 Mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Vec3 Mul(Vec3 a, float f) { return a * f; }
Vec3 Rgb(float r, float g, float b) { return {r, g, b}; }

// Samples at x + 0.5, the pixel centre, so edge distances are symmetric across the picture.
template <typename F>
Picture Paint(F f) {
  Picture p(N, N);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) p.At(x, y) = f(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
  return p;
}

// Running-bond bricks: distance to the nearest joint in pixels and the brick's number.
struct BrickCell {
  float edge;
  int id;
};
// Rows are N/rows high, and every odd row is shifted by half a brick. In shifted rows, col can
// reach perRow before Picture::Wrap, which lets the brick crossing the right edge share an id with
// its left part. The row·64 term keeps ids distinct while perRow ≤ 64.
BrickCell Bricks(float x, float y, int rows, int perRow) {
  const float h = static_cast<float>(N) / rows, w = static_cast<float>(N) / perRow;
  const int row = static_cast<int>(y / h);
  const float shift = (row % 2) ? w / 2 : 0;
  const float bx = x + shift;
  const int col = static_cast<int>(std::floor(bx / w));
  const float fx = bx - col * w, fy = y - row * h;
  return {std::min({fx, w - fx, fy, h - fy}), row * 64 + Picture::Wrap(col, perRow)};
}

// Tileable cells around jittered points: distance to the nearest border and the cell's number.
struct Cell {
  float edge;
  int id;
  float centreDist;
};
// One point sits per grid square, offset by hashes of the wrapped coordinates, so the pattern
// repeats across the picture edge. A 5×5 search tracks the nearest (d1) and second-nearest (d2)
// points. Half their difference approximates the distance to the cell border.
Cell Voronoi(float x, float y, int cells, int seed, float jitter = 0.8f) {
  const float s = static_cast<float>(N) / cells;
  const int cx = static_cast<int>(x / s), cy = static_cast<int>(y / s);
  float d1 = 1e9f, d2 = 1e9f;
  int id = 0;
  for (int j = -2; j <= 2; ++j)
    for (int i = -2; i <= 2; ++i) {
      const int gx = cx + i, gy = cy + j;
      const int wx = Picture::Wrap(gx, cells), wy = Picture::Wrap(gy, cells);
      const float px = (gx + 0.5f + (Hash01(wx, wy, seed) - 0.5f) * jitter) * s;
      const float py = (gy + 0.5f + (Hash01(wx, wy, seed + 7) - 0.5f) * jitter) * s;
      const float d = std::hypot(px - x, py - y);
      if (d < d1) {
        d2 = d1;
        d1 = d;
        id = wy * cells + wx;
      } else if (d < d2) {
        d2 = d;
      }
    }
  return {(d2 - d1) * 0.5f, id, d1};
}

float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  // t is clamped to the segment. The denominator is floored so a zero-length segment measures the
  // distance to its start.
  const float t = Clamp01(((x - ax) * dx + (y - ay) * dy) / std::max(dx * dx + dy * dy, 1e-6f));
  return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// A crack network of jagged lines from near the centre toward the edges.
struct Cracks {
  std::vector<float> seg;  // ax, ay, bx, by, width
  // Seven arms start within 8 px of the centre. Each takes 7 jagged steps of 9–15 px, and the
  // width shrinks by 0.86 per step down to a 3.5 floor (9, 7.74, 6.66…). A side branch of 14 px
  // splits off after step 2.
  explicit Cracks(int seed) {
    for (int arm = 0; arm < 7; ++arm) {
      float a = arm * (2 * kPi / 7) + Hash01(arm, 1, seed) * 0.8f;
      float x = N / 2 + (Hash01(arm, 2, seed) - 0.5f) * 16, y = N / 2 + (Hash01(arm, 3, seed) - 0.5f) * 16;
      float width = 9.0f;
      for (int step = 0; step < 7; ++step) {
        a += (Hash01(arm, 10 + step, seed) - 0.5f) * 1.1f;
        const float len = 9 + Hash01(arm, 30 + step, seed) * 6;
        const float nx = x + std::cos(a) * len, ny = y + std::sin(a) * len;
        seg.insert(seg.end(), {x, y, nx, ny, width});
        if (step == 2) {  // a branch
          const float b = a + (Hash01(arm, 50, seed) > 0.5f ? 0.9f : -0.9f);
          seg.insert(seg.end(), {nx, ny, nx + std::cos(b) * 14, ny + std::sin(b) * 14, width * 0.6f});
        }
        x = nx;
        y = ny;
        width = std::max(3.5f, width * 0.86f);
      }
    }
  }
  // 1 inside a crack, 0 outside, soft rim.
  float At(float x, float y) const {
    // Full strength within half a segment's width, fading out over 1.2 px. Rim uses the same core
    // with a 5 px fade, giving a wider shadow around each crack.
    float c = 0;
    for (size_t i = 0; i < seg.size(); i += 5) {
      const float d = SegmentDistance(x, y, seg[i], seg[i + 1], seg[i + 2], seg[i + 3]);
      c = std::max(c, 1 - Smooth(seg[i + 4] * 0.5f, seg[i + 4] * 0.5f + 1.2f, d));
    }
    return c;
  }
  float Rim(float x, float y) const {
    float c = 0;
    for (size_t i = 0; i < seg.size(); i += 5) {
      const float d = SegmentDistance(x, y, seg[i], seg[i + 1], seg[i + 2], seg[i + 3]);
      c = std::max(c, 1 - Smooth(seg[i + 4] * 0.5f, seg[i + 4] * 0.5f + 5.0f, d));
    }
    return c;
  }
};

// Darkens a thin band along the picture's border: the seam between neighbouring cells.
Vec3 CellBorder(Vec3 c, float x, float y, float width, float amount) {
  // At the very edge the colour is scaled by 1 − amount. The darkening fades to nothing `width`
  // pixels in.
  const float d = std::min({x, y, N - x, N - y});
  return Mul(c, 1 - amount * (1 - Smooth(0, width, d)));
}

// --- Brick Street -------------------------------------------------------------------------
Vec3 BrickSide(float x, float y) {
  const BrickCell b = Bricks(x, y, 6, 3);
  const float tone = 0.82f + Hash01(b.id, 0, 11) * 0.3f;
  Vec3 brick = Mul(Rgb(0.6f, 0.27f, 0.18f), tone);
  // Bricks whose second hash exceeds 0.82 are shifted toward a paler orange.
  if (Hash01(b.id, 1, 11) > 0.82f) brick = Mix(brick, Rgb(0.72f, 0.42f, 0.26f), 0.6f);
  brick = Mul(brick, 0.85f + 0.3f * TileFbm(x / N, y / N, 8, 3, 12));
  const Vec3 mortar = Mul(Rgb(0.74f, 0.7f, 0.62f), 0.9f + 0.15f * TileNoise(x / N, y / N, 16, 13));
  // The mortar weight is 1 within 1.2 px of a joint and 0 beyond 2.6 px.
  const float m = 1 - Smooth(1.2f, 2.6f, b.edge);
  Vec3 c = Mix(brick, mortar, m);
  return Mul(c, 1 - 0.18f * Smooth(0.6f, 1.0f, y / N));  // damp near the water line
}

Vec3 BrickTop(float x, float y) {
  const Cell c = Voronoi(x, y, 4, 21, 0.35f);
  const float tone = 0.85f + Hash01(c.id, 0, 22) * 0.25f;
  Vec3 stone = Mul(Rgb(0.6f, 0.58f, 0.54f), tone * (0.88f + 0.2f * TileFbm(x / N, y / N, 8, 3, 23)));
  // Darkens each stone by up to 12% as the pixel moves 4–16 px from its cell's point.
  stone = Mul(stone, 1 - 0.12f * Smooth(4, 16, c.centreDist));  // worn, rounded stones
  const Vec3 joint = Rgb(0.28f, 0.27f, 0.25f);
  return CellBorder(Mix(stone, joint, 1 - Smooth(1.0f, 2.6f, c.edge)), x, y, 3, 0.35f);
}

Vec3 Planks(float x, float y, int count, Vec3 wood, int seed, bool vertical) {
  // Planks run across `a`, each N/count wide. Per-plank offsets in the grain noise keep neighbours
  // from matching.
  const float a = vertical ? x : y, b = vertical ? y : x;
  const float w = static_cast<float>(N) / count;
  const int plank = static_cast<int>(a / w);
  const float fa = a - plank * w;
  const float grain = TileNoise((b + plank * 37) / N, fa / N * 0.15f, 4, seed) * 0.5f +
                      0.5f * TileNoise(b / N, (a + plank * 11) / N, 32, seed + 1);
  Vec3 c = Mul(wood, 0.78f + 0.22f * Hash01(plank, 0, seed) + 0.18f * grain);
  // Darkens up to 55% within 2.5 px of a plank edge.
  c = Mul(c, 1 - 0.55f * (1 - Smooth(0.5f, 2.5f, std::min(fa, w - fa))));
  return c;
}

// --- Ice and Snow ---------------------------------------------------------------------------
Vec3 SnowSide(float x, float y) {
  const BrickCell b = Bricks(x, y, 4, 2);
  const float tone = 0.92f + Hash01(b.id, 0, 31) * 0.08f;
  Vec3 block = Mul(Mix(Rgb(0.82f, 0.9f, 0.98f), Rgb(0.95f, 0.97f, 1.0f), TileFbm(x / N, y / N, 8, 3, 32)), tone);
  block = Mix(block, Rgb(0.7f, 0.82f, 0.95f), 0.35f * Smooth(0.55f, 1.0f, y / N));
  const float m = 1 - Smooth(1.0f, 3.0f, b.edge);
  return Mix(block, Rgb(0.52f, 0.66f, 0.84f), m * 0.8f);
}

Vec3 SnowTop(float x, float y) {
  const float n = TileFbm(x / N, y / N, 4, 4, 41);
  Vec3 c = Mix(Rgb(0.84f, 0.9f, 0.98f), Rgb(0.98f, 0.99f, 1.0f), Smooth(0.3f, 0.7f, n));
  // Per-pixel hash: roughly 1 pixel in 125 becomes a white sparkle.
  if (Hash01(static_cast<int>(x), static_cast<int>(y), 42) > 0.992f) c = Rgb(1, 1, 1);
  return CellBorder(c, x, y, 4, 0.18f);
}

// --- Scrap ----------------------------------------------------------------------------------
Vec3 RustyMetal(float x, float y, int seed) {
  const float rust = Smooth(0.4f, 0.7f, TileFbm(x / N, y / N, 4, 4, seed));
  const float streak = TileNoise(x / N, y / N * 0.125f, 16, seed + 5);
  Vec3 steel = Mul(Rgb(0.46f, 0.46f, 0.47f), 0.85f + 0.2f * streak);
  Vec3 rustc = Mul(Rgb(0.56f, 0.3f, 0.15f), 0.8f + 0.35f * TileNoise(x / N, y / N, 32, seed + 9));
  return Mix(steel, rustc, rust);
}

Vec3 ScrapSide(float x, float y) {
  Vec3 c = RustyMetal(x, y, 51);
  // Plates are N/2 square, with their seams darkened up to 50%.
  const float px = std::fmod(x, N / 2.0f), py = std::fmod(y, N / 2.0f);
  const float seam = std::min({px, N / 2.0f - px, py, N / 2.0f - py});
  c = Mul(c, 1 - 0.5f * (1 - Smooth(0.5f, 2.0f, seam)));
  // Rivets along the plate edges.
  const float rx = std::fmod(x + 8, 16.0f) - 8, ry = std::fmod(y, N / 2.0f);
  const float rx2 = std::fmod(x, N / 2.0f), ry2 = std::fmod(y + 8, 16.0f) - 8;
  float rivet = 0;
  for (float e : {5.0f, N / 2.0f - 5})
    rivet = std::max({rivet, 1 - Smooth(1.5f, 2.5f, std::hypot(rx, ry - e)),
                      1 - Smooth(1.5f, 2.5f, std::hypot(rx2 - e, ry2))});
  return Mix(c, Rgb(0.68f, 0.66f, 0.62f), rivet);
}

Vec3 ScrapTop(float x, float y) {
  Vec3 c = Mix(Rgb(0.5f, 0.5f, 0.52f), RustyMetal(x, y, 61), 0.45f);
  // Diamond plate: short raised bars in alternating directions.
  const float s = 12;
  const int ix = static_cast<int>(x / s), iy = static_cast<int>(y / s);
  const float fx = x - ix * s - s / 2, fy = y - iy * s - s / 2;
  // The bar direction alternates in a checkerboard of 12 px tiles. along and across are the
  // coordinates rotated 45°.
  const float dir = ((ix + iy) % 2) ? 1.0f : -1.0f;
  const float along = (fx + dir * fy) * 0.7071f, across = (fx - dir * fy) * 0.7071f;
  const float bar = (1 - Smooth(3.0f, 4.0f, std::fabs(along))) * (1 - Smooth(0.8f, 1.6f, std::fabs(across)));
  c = Mul(c, 1 + 0.35f * bar);
  return CellBorder(c, x, y, 3, 0.45f);
}

Vec3 Hazard(float x, float y) {
  // Diagonal stripes 12 px wide alternate dark and yellow.
  return (static_cast<int>(std::floor((x + y) / 12)) % 2) ? Rgb(0.08f, 0.08f, 0.08f) : Rgb(1.0f, 0.78f, 0.05f);
}

// --- Abandoned Houses -----------------------------------------------------------------------
Vec3 RuinSide(float x, float y) {
  const float n = TileFbm(x / N, y / N, 4, 4, 71);
  Vec3 plaster = Mul(Rgb(0.7f, 0.66f, 0.58f), 0.85f + 0.2f * TileNoise(x / N, y / N, 32, 72));
  const BrickCell b = Bricks(x, y, 8, 4);
  Vec3 brick = Mix(Mul(Rgb(0.5f, 0.3f, 0.24f), 0.85f + 0.25f * Hash01(b.id, 0, 73)), Rgb(0.45f, 0.42f, 0.38f),
                   1 - Smooth(0.8f, 2.0f, b.edge));
  // A narrow noise band (0.6–0.64) cuts holes in the plaster to show the bricks. The rim term
  // darkens 0.58–0.68 around each hole.
  const float hole = Smooth(0.6f, 0.64f, n);
  Vec3 c = Mix(plaster, brick, hole);
  c = Mul(c, 1 - 0.3f * (Smooth(0.58f, 0.6f, n) - Smooth(0.64f, 0.68f, n)));  // plaster rim
  // Moss and stains creeping up from the bottom.
  const float moss = Smooth(0.45f, 0.75f, y / N + 0.35f * TileFbm(x / N, y / N, 8, 3, 74) - 0.2f);
  c = Mix(c, Rgb(0.32f, 0.4f, 0.2f), moss * 0.7f);
  return c;
}

Vec3 RuinTop(float x, float y) {
  Vec3 c = Planks(x, y, 4, Rgb(0.5f, 0.4f, 0.3f), 81, true);
  c = Mix(c, Rgb(0.42f, 0.42f, 0.4f), 0.35f * TileFbm(x / N, y / N, 4, 3, 82));  // dust
  const float nx = std::fmod(x, N / 4.0f);
  // Nail heads sit 10 px from the top and bottom, 5 px in from each of the four planks' edges.
  for (float ny : {10.0f, N - 10.0f})
    for (float ex : {5.0f, N / 4.0f - 5})
      if (std::hypot(nx - ex, y - ny) < 1.6f) c = Rgb(0.2f, 0.18f, 0.17f);
  return CellBorder(c, x, y, 2, 0.4f);
}

// --- Sky ------------------------------------------------------------------------------------
Vec3 Marble(float x, float y, int seed) {
  const float n = TileFbm(x / N, y / N, 4, 5, seed);
  // Veins appear where the noise-warped sine is near zero.
  const float vein = 1 - Smooth(0.0f, 0.06f, std::fabs(std::sin((x / N + n * 1.6f) * kPi * 3)));
  return Mix(Rgb(0.93f, 0.93f, 0.96f), Rgb(0.66f, 0.68f, 0.76f), vein * 0.6f);
}

Vec3 SkySide(float x, float y) {
  Vec3 c = Marble(x, y, 91);
  const float band = (y > 8 && y < 18) ? 1.0f : 0.0f;
  c = Mix(c, Mul(Rgb(0.95f, 0.78f, 0.32f), 0.9f + 0.2f * TileNoise(x / N, 0, 16, 92)), band);
  // Dark gold lines border the band at y ≈ 7.5 and 18.5.
  if (std::fabs(y - 7.5f) < 1 || std::fabs(y - 18.5f) < 1) c = Rgb(0.7f, 0.55f, 0.2f);
  return c;
}

Vec3 SkyTop(float x, float y) {
  const float fx = std::fmod(x, N / 2.0f), fy = std::fmod(y, N / 2.0f);
  const float grout = std::min({fx, N / 2.0f - fx, fy, N / 2.0f - fy});
  const float cloud = Smooth(0.45f, 0.8f, TileFbm(x / N, y / N, 4, 4, 101));
  Vec3 c = Mix(Rgb(0.7f, 0.82f, 1.0f), Rgb(0.97f, 0.98f, 1.0f), cloud);
  c = Mix(Rgb(1, 1, 1), c, Smooth(1.0f, 2.5f, grout));
  if (std::min({x, y, N - x, N - y}) < 3) c = Rgb(0.95f, 0.8f, 0.35f);  // gilded rim
  return c;
}

// --- Dark Zone ------------------------------------------------------------------------------
Vec3 DarkStone(float x, float y, int seed) {
  return Mul(Rgb(0.13f, 0.11f, 0.17f), 0.7f + 0.6f * TileFbm(x / N, y / N, 8, 4, seed));
}

Vec3 Glow(Vec3 base, Vec3 colour, float d, float core, float halo) {
  // A sharp core within core..core + 0.8 px plus a 45% halo out to `halo`, clamped so the two
  // never pass full colour.
  const float g = (1 - Smooth(core, core + 0.8f, d)) + 0.45f * (1 - Smooth(core, halo, d));
  return Mix(base, colour, Clamp01(g));
}

Vec3 DarkSide(float x, float y) {
  Vec3 c = DarkStone(x, y, 111);
  // Circuit traces: a few horizontal and vertical runs with pads.
  float d = 1e9f;
  // Endpoints are literal pixel positions.
  const float runs[][4] = {{0, 30, 70, 30}, {70, 30, 70, 90}, {70, 90, 128, 90}, {20, 128, 20, 64},
                           {20, 64, 45, 64}, {100, 0, 100, 50}, {100, 50, 128, 50}, {0, 110, 45, 110}};
  for (const auto& r : runs) d = std::min(d, SegmentDistance(x, y, r[0], r[1], r[2], r[3]));
  c = Glow(c, Rgb(0.25f, 0.95f, 1.0f), d, 0.9f, 5);
  for (const auto& p : {Vec2{70, 30}, Vec2{45, 64}, Vec2{100, 50}, Vec2{70, 90}})
    c = Glow(c, Rgb(0.6f, 1.0f, 1.0f), std::fabs(std::hypot(x - p.x, y - p.z) - 3), 0.6f, 4);
  return c;
}

Vec3 DarkTop(float x, float y) {
  Vec3 c = DarkStone(x, y, 121);
  const float border = std::min({x, y, N - x, N - y});
  // A glowing line sits 5 px inside the border.
  c = Glow(c, Rgb(0.85f, 0.2f, 0.95f), std::fabs(border - 5), 0.9f, 6);
  const float fx = std::fmod(x, N / 2.0f), fy = std::fmod(y, N / 2.0f);
  const float grid = std::min({fx, N / 2.0f - fx, fy, N / 2.0f - fy});
  // The darkest grout lines fall every N/2 px.
  return Mix(c, Rgb(0.05f, 0.04f, 0.07f), 1 - Smooth(0.5f, 1.5f, grid));
}

// --- Crystal Palace -------------------------------------------------------------------------
Vec3 CrystalSide(float x, float y) {
  const Cell c = Voronoi(x, y, 3, 131, 0.9f);
  const float facet = Hash01(c.id, 0, 132);
  Vec3 col = Mix(Rgb(0.55f, 0.75f, 1.0f), Rgb(0.86f, 0.7f, 1.0f), facet);
  // Each facet catches the light along one slanted band.
  const float a = Hash01(c.id, 1, 133) * kPi;
  // The band's angle and phase come from each facet's id, so neighbouring facets shine
  // differently.
  const float band = std::sin((x * std::cos(a) + y * std::sin(a)) * 0.08f + facet * 6);
  col = Mul(col, 0.8f + 0.25f * band);
  col = Mix(col, Rgb(1, 1, 1), 0.5f * Smooth(0.85f, 1.0f, band));
  return Mix(Rgb(0.97f, 0.97f, 1.0f), col, Smooth(0.6f, 2.2f, c.edge));
}

Vec3 CrystalTop(float x, float y) {
  const float cx = x - N / 2.0f, cy = y - N / 2.0f;
  Vec3 c = Mul(Rgb(0.86f, 0.85f, 0.96f), 0.92f + 0.12f * TileFbm(x / N, y / N, 8, 3, 141));
  // L1 distance gives a diamond. Inside 36 px it is pink, with a pale outline at 37 px.
  const float diamond = std::fabs(cx) + std::fabs(cy);
  if (diamond < 36) c = Mix(Rgb(0.98f, 0.72f, 0.88f), Rgb(0.85f, 0.55f, 0.85f), Smooth(0, 36, diamond));
  c = Mix(c, Rgb(0.98f, 0.96f, 1.0f), 1 - Smooth(0.5f, 1.8f, std::fabs(diamond - 37)));
  return CellBorder(c, x, y, 4, 0.25f);
}

// --- Underwater -----------------------------------------------------------------------------
Vec3 SeaSide(float x, float y) {
  const BrickCell b = Bricks(x, y, 4, 2);
  Vec3 stone = Mul(Rgb(0.6f, 0.6f, 0.5f), 0.82f + 0.2f * Hash01(b.id, 0, 151) + 0.15f * TileFbm(x / N, y / N, 8, 3, 152));
  stone = Mix(stone, Rgb(0.3f, 0.3f, 0.28f), 1 - Smooth(1.0f, 3.0f, b.edge));
  const float algae = Smooth(0.5f, 0.7f, TileFbm(x / N, y / N, 4, 4, 153) + 0.3f * (y / N) - 0.1f);
  stone = Mix(stone, Rgb(0.2f, 0.48f, 0.36f), algae * 0.75f);
  const Cell dot = Voronoi(x, y, 8, 154);
  // About one in five cells of the 8×8 grid gets a pebble of radius 2.5.
  if (Hash01(dot.id, 0, 155) > 0.8f && dot.centreDist < 2.5f) stone = Rgb(0.85f, 0.82f, 0.75f);
  return stone;
}

Vec3 SeaTop(float x, float y) {
  const float n = TileFbm(x / N, y / N, 4, 3, 161);
  const float ripple = 0.5f + 0.5f * std::sin((y / N * 6 + n * 1.5f) * 2 * kPi);
  Vec3 c = Mix(Rgb(0.74f, 0.66f, 0.48f), Rgb(0.88f, 0.8f, 0.6f), ripple * 0.7f + 0.3f * n);
  const Cell shell = Voronoi(x, y, 5, 162);
  if (Hash01(shell.id, 0, 163) > 0.85f && shell.centreDist < 3.5f) c = Rgb(0.97f, 0.88f, 0.82f);
  return CellBorder(c, x, y, 3, 0.25f);
}

// --- per world ------------------------------------------------------------------------------
Vec3 Side(int w, float x, float y) {
  // The default branch also catches any value outside the eight worlds.
  switch (w) {
    case WORLD_BRICK_STREET: return BrickSide(x, y);
    case WORLD_ICE_AND_SNOW: return SnowSide(x, y);
    case WORLD_SCRAP: return ScrapSide(x, y);
    case WORLD_ABANDONED_HOUSES: return RuinSide(x, y);
    case WORLD_SKY: return SkySide(x, y);
    case WORLD_DARK_ZONE: return DarkSide(x, y);
    case WORLD_CRYSTAL_PALACE: return CrystalSide(x, y);
    case WORLD_UNDERWATER:
    default: return SeaSide(x, y);
  }
}

Vec3 Top(int w, float x, float y) {
  switch (w) {
    case WORLD_BRICK_STREET: return BrickTop(x, y);
    case WORLD_ICE_AND_SNOW: return SnowTop(x, y);
    case WORLD_SCRAP: return ScrapTop(x, y);
    case WORLD_ABANDONED_HOUSES: return RuinTop(x, y);
    case WORLD_SKY: return SkyTop(x, y);
    case WORLD_DARK_ZONE: return DarkTop(x, y);
    case WORLD_CRYSTAL_PALACE: return CrystalTop(x, y);
    case WORLD_UNDERWATER:
    default: return SeaTop(x, y);
  }
}

// The goal spot: the floor, a little darker, with a bold ring and a centre mark.
Vec3 Goal(int w, float x, float y) {
  // Indexed by w directly, so unlike Side and Top this needs a world in 0..kWorldCount−1.
  static const Vec3 kMark[kWorldCount] = {{1.0f, 0.82f, 0.15f}, {0.9f, 0.1f, 0.16f}, {1.0f, 0.78f, 0.05f},
                                          {0.94f, 0.94f, 0.9f}, {1.0f, 0.74f, 0.2f}, {1.0f, 0.55f, 0.1f},
                                          {1.0f, 0.84f, 0.3f},  {1.0f, 0.48f, 0.38f}};
  const bool square = (w == WORLD_BRICK_STREET || w == WORLD_SCRAP);
  const float cx = x - N / 2.0f, cy = y - N / 2.0f;
  // Square worlds use the Chebyshev radius for a square ring and a scaled L1 distance for a
  // diamond centre. The other worlds use the Euclidean distance for both.
  const float r = square ? std::max(std::fabs(cx), std::fabs(cy)) : std::hypot(cx, cy);
  const float centre = square ? (std::fabs(cx) + std::fabs(cy)) * 0.75f : r;
  const float ringIn = square ? 38.0f : 34.0f, ringOut = square ? 50.0f : 47.0f, dot = 12;
  Vec3 mark = kMark[w];
  if (w == WORLD_SCRAP) mark = Hazard(x, y);
  if (w == WORLD_CRYSTAL_PALACE && centre < dot) mark = Rgb(1.0f, 0.45f, 0.75f);
  if (w == WORLD_UNDERWATER && centre < dot) mark = Rgb(0.97f, 0.95f, 0.92f);
  // For example, on a round world r = 40 gives min(6, 7) = 6, which is on the ring, and r = 30
  // gives −4.
  const float ring = std::min(r - ringIn, ringOut - r);      // > 0 inside the ring
  const float inside = std::max(ring, dot - centre);         // > 0 on a mark
  float cover = Smooth(-0.8f, 0.8f, inside);
  if (w == WORLD_ABANDONED_HOUSES) cover *= Smooth(0.2f, 0.35f, TileNoise(x / N, y / N, 32, 171));  // chalk
  Vec3 base = Mul(Top(w, x, y), w == WORLD_DARK_ZONE ? 1.0f : 0.82f);
  const Vec3 rim = w == WORLD_DARK_ZONE ? Rgb(0.5f, 0.25f, 0.05f) : Rgb(0.08f, 0.07f, 0.06f);
  // Darkens a rim up to 2.5 px outside the marks, which is where inside is negative. Abandoned
  // houses get no rim.
  base = Mix(base, rim, (1 - Smooth(0.0f, 2.5f, -inside)) * (w == WORLD_ABANDONED_HOUSES ? 0.0f : 0.85f));
  return Mix(base, mark, cover);
}

Vec3 Cracked(int w, float x, float y) {
  // One crack layout is shared by every world.
  static const Cracks kCracks(301);
  Vec3 c = Top(w, x, y);
  // Dark zone cracks glow red instead of going dark.
  const Vec3 deep = w == WORLD_DARK_ZONE ? Rgb(1.0f, 0.25f, 0.1f) : Mul(c, 0.12f);
  c = Mul(c, 1 - 0.3f * kCracks.Rim(x, y));
  return Mix(c, deep, kCracks.At(x, y));
}

// Frame of the baggage faces: distance from the picture border.
float Border(float x, float y) { return std::min({x, y, N - x, N - y}); }

Vec3 CrateSide(int w, float x, float y) {
  const float b = Border(x, y);
  switch (StyleOf(w).baggage) {
    case BaggageStyle::Crate: {
      Vec3 c = Planks(x, y, 4, Rgb(0.68f, 0.47f, 0.26f), 401, false);
      // |x − y|/√2 is the distance to the diagonal, so the brace is 14 px wide.
      const float brace = std::fabs(x - y) / 1.4142f;
      // The coordinates are turned 45° so the brace's grain runs along it.
      if (brace < 7) c = Mul(Planks(x - y, x + y, 1, Rgb(0.6f, 0.4f, 0.2f), 402, false), 0.95f);
      // A 14 px frame of single planks, vertical on the left and right edges.
      if (b < 14) c = Mul(Planks(x, y, 1, Rgb(0.52f, 0.34f, 0.17f), 403, x < 14 || x > N - 14), 1.0f);
      // Darkens the seam where the frame meets the middle.
      return Mul(c, 1 - 0.45f * (1 - Smooth(0.5f, 2.0f, std::fabs(b - 14))));
    }
    case BaggageStyle::Parcel: {
      Vec3 c = Mul(Rgb(0.82f, 0.1f, 0.14f), 0.9f + 0.1f * TileNoise(x / N, y / N, 16, 411));
      if (Voronoi(x, y, 6, 412).centreDist < 3.0f) c = Rgb(0.95f, 0.85f, 0.85f);
      if (std::fabs(x - N / 2.0f) < 9) c = Mix(Rgb(0.97f, 0.97f, 0.95f), Rgb(0.85f, 0.85f, 0.8f), std::fabs(x - N / 2.0f) / 9);
      return c;
    }
    case BaggageStyle::MetalCase: {
      Vec3 c = Mul(Rgb(0.36f, 0.42f, 0.24f), 0.85f + 0.2f * TileFbm(x / N, y / N, 8, 3, 421));
      if (TileNoise(x / N, y / N, 24, 422) > 0.78f) c = Rgb(0.5f, 0.32f, 0.18f);  // scratches
      if (std::fmod(y, 32.0f) < 3) c = Mul(c, 0.6f);
      if (y < 18 && y > 4) c = Hazard(x, y);
      return Mul(c, b < 3 ? 0.6f : 1.0f);
    }
    case BaggageStyle::Carton: {
      Vec3 c = Mul(Rgb(0.74f, 0.57f, 0.36f), 0.92f + 0.06f * std::sin(x * 1.2f) + 0.08f * TileNoise(x / N, y / N, 16, 431));
      if (std::fabs(x - N / 2.0f) < 11 && y < 40) c = Rgb(0.84f, 0.76f, 0.56f);  // tape
      if (y > 90 && y < 104 && x > 20 && x < 60) c = Rgb(0.35f, 0.25f, 0.18f);   // printed label
      return Mul(c, b < 2 ? 0.7f : 1.0f);
    }
    case BaggageStyle::WingedParcel: {
      Vec3 c = Mul(Rgb(0.97f, 0.97f, 0.99f), 0.95f + 0.05f * TileNoise(x / N, y / N, 16, 441));
      if (std::fabs(x - N / 2.0f) < 10) c = Rgb(1.0f, 0.8f, 0.3f);
      if (std::fabs(std::fabs(x - N / 2.0f) - 10) < 1.2f) c = Rgb(0.75f, 0.55f, 0.15f);
      return c;
    }
    case BaggageStyle::NeonBox: {
      Vec3 c = Mul(Rgb(0.16f, 0.14f, 0.2f), 0.8f + 0.4f * TileFbm(x / N, y / N, 8, 3, 451));
      c = Glow(c, Rgb(1.0f, 0.55f, 0.08f), std::fabs(b - 8), 1.2f, 6);
      const float cx = x - N / 2.0f, cy = y - N / 2.0f;
      return Glow(c, Rgb(1.0f, 0.7f, 0.2f), std::fabs(std::fabs(cx) + std::fabs(cy) - 22), 1.0f, 5);
    }
    case BaggageStyle::GemBox: {
      const Cell cell = Voronoi(x, y, 3, 461, 0.9f);
      Vec3 c = Mix(Rgb(0.45f, 0.22f, 0.68f), Rgb(0.72f, 0.45f, 0.9f), Hash01(cell.id, 0, 462));
      return Mix(Rgb(0.95f, 0.85f, 1.0f), c, Smooth(0.5f, 2.0f, cell.edge));
    }
    case BaggageStyle::Chest:
    default: {
      Vec3 c = Planks(x, y, 5, Rgb(0.52f, 0.31f, 0.15f), 471, true);
      const bool band = (y > 14 && y < 24) || (y > N - 34 && y < N - 24) || b < 6;
      if (band) c = Mul(Rgb(0.92f, 0.72f, 0.25f), 0.85f + 0.2f * TileNoise(x / N, y / N, 16, 472));
      return c;
    }
  }
}

Vec3 CrateTop(int w, float x, float y) {
  const float b = Border(x, y);
  const float cx = std::fabs(x - N / 2.0f), cy = std::fabs(y - N / 2.0f);
  switch (StyleOf(w).baggage) {
    case BaggageStyle::Crate: {
      Vec3 c = Planks(x, y, 4, Rgb(0.7f, 0.5f, 0.28f), 501, true);
      if (b < 14) c = Planks(x, y, 1, Rgb(0.52f, 0.34f, 0.17f), 502, y < 14 || y > N - 14);
      return Mul(c, 1 - 0.45f * (1 - Smooth(0.5f, 2.0f, std::fabs(b - 14))));
    }
    case BaggageStyle::Parcel: {
      // Adds a horizontal ribbon over the side's vertical one so the two cross on top.
      Vec3 c = CrateSide(w, x, y);
      if (cy < 9) c = Mix(Rgb(0.97f, 0.97f, 0.95f), Rgb(0.85f, 0.85f, 0.8f), cy / 9);
      return c;
    }
    case BaggageStyle::MetalCase: {
      Vec3 c = Mul(Rgb(0.38f, 0.44f, 0.25f), 0.85f + 0.2f * TileFbm(x / N, y / N, 8, 3, 521));
      if (std::fabs(cx - cy) < 5 && std::max(cx, cy) < 40) c = Rgb(0.9f, 0.85f, 0.7f);  // stencilled X
      for (float ex : {10.0f, N - 10.0f})
        for (float ey : {10.0f, N - 10.0f})
          if (std::hypot(x - ex, y - ey) < 4) c = Rgb(0.6f, 0.6f, 0.58f);
      return Mul(c, b < 3 ? 0.6f : 1.0f);
    }
    case BaggageStyle::Carton: {
      Vec3 c = CrateSide(w, x, y);
      // Order matters: the tape drawn next covers the seam in the middle.
      if (cy < 1.2f) c = Rgb(0.4f, 0.3f, 0.2f);  // the flaps' seam
      if (cx < 11) c = Rgb(0.84f, 0.76f, 0.56f);
      return c;
    }
    case BaggageStyle::WingedParcel: {
      Vec3 c = Mul(Rgb(0.97f, 0.97f, 0.99f), 0.95f + 0.05f * TileNoise(x / N, y / N, 16, 541));
      if (cx < 10 || cy < 10) c = Rgb(1.0f, 0.8f, 0.3f);
      return c;
    }
    case BaggageStyle::NeonBox: return CrateSide(w, x, y);
    // Swapped coordinates turn the facets 90° relative to the side.
    case BaggageStyle::GemBox: return CrateSide(w, y, x);
    case BaggageStyle::Chest:
    default: {
      Vec3 c = Planks(x, y, 5, Rgb(0.55f, 0.33f, 0.16f), 571, false);
      if (cx > 30 && cx < 40) c = Mul(Rgb(0.92f, 0.72f, 0.25f), 0.9f + 0.15f * TileNoise(x / N, y / N, 16, 572));
      return c;
    }
  }
}
}  // namespace

const char* SurfaceName(Surface s) {
  switch (s) {
    case Surface::Side: return "side";
    case Surface::Top: return "top";
    case Surface::Goal: return "goal";
    case Surface::Cracked: return "cracked";
    case Surface::CrateSide: return "bagside";
    case Surface::CrateTop: return "bagtop";
  }
  // Reached only for a value outside the enum.
  return "";
}

// The lambdas capture world by reference, which holds because Paint calls them before returning.
// An unknown surface gives an empty Picture.
Picture PaintSurface(int world, Surface s) {
  switch (s) {
    case Surface::Side: return Paint([&](float x, float y) { return Side(world, x, y); });
    case Surface::Top: return Paint([&](float x, float y) { return Top(world, x, y); });
    case Surface::Goal: return Paint([&](float x, float y) { return Goal(world, x, y); });
    case Surface::Cracked: return Paint([&](float x, float y) { return Cracked(world, x, y); });
    case Surface::CrateSide: return Paint([&](float x, float y) { return CrateSide(world, x, y); });
    case Surface::CrateTop: return Paint([&](float x, float y) { return CrateTop(world, x, y); });
  }
  return {};
}

Picture PaintIce() {
  // Uses its own crack layout, separate from the cracked floor's.
  static const Cracks kCracks(911);
  return Paint([](float x, float y) {
    const float n = TileFbm(x / N, y / N, 4, 4, 901);
    Vec3 c = Mix(Rgb(0.55f, 0.8f, 0.95f), Rgb(0.82f, 0.94f, 1.0f), n);
    const float streak = 1 - Smooth(0.0f, 0.05f, std::fabs(std::sin((x + y * 0.6f) / N * kPi * 4 + n * 3)));
    c = Mix(c, Rgb(0.95f, 0.99f, 1.0f), streak * 0.5f);
    c = Mix(c, Rgb(0.97f, 1.0f, 1.0f), 0.6f * kCracks.At(x, y));
    // Whitens the picture from 1 to 5 px in from its border.
    return CellBorder(Mix(c, Rgb(0.95f, 0.99f, 1.0f), 1 - Smooth(1, 5, Border(x, y))), x, y, 1, 0);
  });
}
