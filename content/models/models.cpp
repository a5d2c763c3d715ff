/*
 * Builds the meshes of each world's table slots and of the filled-goal marker. BuildWorldModel
 * gives each slot a fresh MeshBuilder, calls the part helpers, and returns what the builder
 * collected. Each shape takes the mapping set last, so a SetMapping must come before the geometry
 * it colours. Cell surfaces use the world's pictures, while small parts ask the caller's Palette
 * for swatches, which adds each new colour to it. Push and Pop keep one part's transforms from
 * reaching the next.
 */
#include "content/models/models.h"

#include <algorithm>
#include <cmath>

#include "content/models/model_table.h"
#include "content/models/textures.h"
#include "content/models/worlds.h"

namespace {
constexpr float kPi = 3.14159265f;

std::string Pic(int world, Surface s) { return WorldPicture(world, SurfaceName(s)); }

// Fitted to the whole cell: the top face takes the given surface, sides and bottom the side
// picture, and a shape smaller than the cell samples only its own part of each picture.
Mapping BlockMapping(int world, Surface top) {
  return Mapping::Box(Pic(world, Surface::Side), Pic(world, top), Pic(world, Surface::Side),
                      {-kHalfCell, -kHalfCell, -kHalfCell}, {kHalfCell, kHalfCell, kHalfCell});
}

// The cell block: a full 12-unit cube, its edges bevelled by the world's style.
void Block(MeshBuilder& b, int world, Surface top) {
  b.SetMapping(BlockMapping(world, top));
  b.Box({-kHalfCell, -kHalfCell, -kHalfCell}, {kHalfCell, kHalfCell, kHalfCell}, StyleOf(world).bevel);
}

// An arrow lying on a face at height y, pointing along +x before `degrees` about y, with a dark
// rim under a bright top.
void Arrow(MeshBuilder& b, Palette& parts, float y, float degrees, float scale, Vec3 colour, Vec3 rim) {
  // The rim outline reaches past the top outline on every side (tip 5.6 against 4.6, head 4.5
  // against 3.5), so it shows as a border; its length, 10.8, is what Baggage scales to.
  const std::vector<Vec2> rimOutline = {{-5.2f, -2.0f}, {-0.1f, -2.0f}, {-0.1f, -4.5f}, {5.6f, 0.0f},
                                        {-0.1f, 4.5f},  {-0.1f, 2.0f},  {-5.2f, 2.0f}};
  const std::vector<Vec2> outline = {{-4.5f, -1.35f}, {0.6f, -1.35f}, {0.6f, -3.5f}, {4.6f, 0.0f},
                                     {0.6f, 3.5f},    {0.6f, 1.35f},  {-4.5f, 1.35f}};
  // Each call applies before those already set, so the outline is scaled, then turned, then raised
  // to y; scaling only x and z keeps the height fixed.
  b.Push();
  b.Translate({0, y, 0});
  b.RotateY(degrees);
  b.Scale({scale, 1, scale});
  b.SetMapping(parts.Swatch(rim));
  b.Prism(rimOutline, 0, kArrowRaise * 0.5f);
  b.SetMapping(parts.Swatch(colour));
  b.Prism(outline, 0, kArrowRaise);
  b.Pop();
}

// Turn about y that takes +x to the direction of an arrow slot.
float ArrowDegrees(int slot) {
  // For a left slot d = (0, 0, -1), atan2(1, 0) gives 90 degrees, and RotateY(90) takes +x to (0,
  // 0, -1). A zero direction gives no turn.
  const Vec3 d = SlotArrowDirection(slot);
  // RotateY(a) takes +x to (cos a, 0, -sin a).
  return std::atan2(-d.z, d.x) * 180 / kPi;
}

void Spring(MeshBuilder& b, int world, Palette& parts) {
  const WorldStyle& s = StyleOf(world);
  Block(b, world, Surface::Top);
  b.SetMapping(parts.Swatch(s.springPlate));
  b.Prism(RegularPolygon(8, 4.0f, 22.5f), kHalfCell, kHalfCell + 0.3f);
  b.SetMapping(parts.Swatch(s.coil));
  const int turns = 3, steps = 12;
  const float y0 = kHalfCell + 0.5f, y1 = kHalfCell + 2.3f, radius = 3.1f;
  // 36 bars, 12 per turn for 3 turns, climbing linearly: at(0) = (3.1, 6.5, 0) and at(36) = (3.1,
  // 8.3, 0), and the pad starts 0.25 above that.
  for (int i = 0; i < turns * steps; ++i) {
    auto at = [&](int k) {
      const float a = 2 * kPi * k / steps;
      return Vec3{radius * std::cos(a), y0 + (y1 - y0) * k / (turns * steps), radius * std::sin(a)};
    };
    b.Bar(at(i), at(i + 1), 0.6f);
  }
  b.SetMapping(parts.Swatch(s.springPad));
  b.Prism(RegularPolygon(8, 2.3f, 22.5f), y1 + 0.25f, y1 + 0.85f);
}

void Magnet(MeshBuilder& b, int world, Palette& parts) {
  const WorldStyle& s = StyleOf(world);
  // The base is the cell's lower 8.5 units with its bevel capped at 1; its mapping stays fitted to
  // the whole cell, so its sides show the lower part of the block pictures.
  b.SetMapping(BlockMapping(world, Surface::Top));
  b.Box({-kHalfCell, -kHalfCell, -kHalfCell}, {kHalfCell, -3.5f, kHalfCell}, std::min(s.bevel, 1.0f));
  b.SetMapping(parts.Swatch(s.magnetBase));
  b.Box({-4.0f, -3.5f, -5.4f}, {4.0f, -3.0f, 5.4f}, 0.2f);
  // The horseshoe stands across the view: its outline (s, t) lies in the z-y plane.
  const float R = 4.8f, r = 2.1f, t0 = 0.9f, tLeg = 3.6f;
  // The outline runs along the outer arc, up to the leg tops at tLeg, and back along the inner arc
  // in reverse, a band R - r = 2.7 thick; the outer arc's bottom, t0 - R = -3.9, lies below the
  // plate's top at -3.0.
  std::vector<Vec2> u;
  u.push_back({-R, tLeg});
  const int arc = 10;
  for (int i = 0; i <= arc; ++i) {
    const float a = kPi + kPi * i / arc;
    u.push_back({R * std::cos(a), t0 + R * std::sin(a)});
  }
  u.push_back({R, tLeg});
  u.push_back({r, tLeg});
  for (int i = arc; i >= 0; --i) {
    const float a = kPi + kPi * i / arc;
    u.push_back({r * std::cos(a), t0 + r * std::sin(a)});
  }
  u.push_back({-r, tLeg});
  b.Push();
  // An outline point (s, t) lands at world z = s, y = t, and the prism's extent -1.9..1.9 runs
  // along x.
  b.Axes({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  b.SetMapping(parts.Swatch(s.magnet));
  b.Prism(u, -1.9f, 1.9f);
  b.SetMapping(parts.Swatch(s.magnetTip));
  b.Prism({{-R, tLeg}, {-r, tLeg}, {-r, kHalfCell}, {-R, kHalfCell}}, -1.9f, 1.9f);
  b.Prism({{r, tLeg}, {R, tLeg}, {R, kHalfCell}, {r, kHalfCell}}, -1.9f, 1.9f);
  b.Pop();
}

// A roller filling the cell, turning about the z axis through the cell's centre.
void Belt(MeshBuilder& b, int world, Palette& parts) {
  const WorldStyle& s = StyleOf(world);
  const float len = 5.5f;
  b.Push();
  b.Axes({1, 0, 0}, {0, 0, 1}, {0, 1, 0});  // prisms along y run along z
  b.SetMapping(parts.Swatch(s.beltTread));
  b.Prism(RegularPolygon(20, 5.45f, 9), -len, len);
  b.SetMapping(parts.Swatch(s.beltHub));
  b.Prism(RegularPolygon(10, 4.2f, 18), len, kHalfCell);
  b.Prism(RegularPolygon(10, 4.2f, 18), -kHalfCell, -len);
  b.Pop();
  b.SetMapping(parts.Swatch(s.beltSlat));
  // Ten slats at 36-degree steps ring the roller, spanning radius 5.2 to 5.9 around the tread's
  // 5.45.
  for (int i = 0; i < 10; ++i) {
    b.Push();
    b.RotateZ(36.0f * i);
    b.Box({-0.9f, 5.2f, -len}, {0.9f, 5.9f, len}, 0.15f);
    b.Pop();
  }
}

void Baggage(MeshBuilder& b, int world, Palette& parts, int arrowSlot) {
  const WorldStyle& s = StyleOf(world);
  const float w = kBaggageHalfWidth, top = kBaggageTop;
  const Vec3 lo{-w, -kHalfCell, -w}, hi{w, top, w};
  // Fitted to the baggage's own bounds, so each crate picture spans a whole baggage face.
  const Mapping skin = Mapping::Box(Pic(world, Surface::CrateSide), Pic(world, Surface::CrateTop),
                                    Pic(world, Surface::CrateSide), lo, hi);
  b.SetMapping(skin);
  const bool plain = arrowSlot == 0;
  switch (s.baggage) {
    case BaggageStyle::Chest: {
      const float lid = 1.6f;
      b.Box(lo, {w, lid, w}, s.baggageBevel);
      b.Push();
      b.Axes({1, 0, 0}, {0, 0, 1}, {0, 1, 0});
      // The lid's cross-section narrows from half-width 5.1 at y = 1.6 to 4.1 at the top, extruded
      // along z.
      b.Prism({{-w + 0.1f, lid}, {w - 0.1f, lid}, {w - 1.1f, top}, {-w + 1.1f, top}}, -w + 0.1f, w - 0.1f);
      b.Pop();
      b.SetMapping(parts.Swatch(s.trim));
      b.Box({-w - 0.3f, -0.6f, -1.1f}, {-w + 0.2f, 2.4f, 1.1f}, 0.15f);  // lock plate
      b.SetMapping(parts.Swatch(s.trim2));
      b.Box({-w - 0.35f, 0.2f, -0.35f}, {-w, 1.0f, 0.35f});
      break;
    }
    default:
      b.Box(lo, hi, s.baggageBevel);
      break;
  }
  b.SetMapping(parts.Swatch(s.trim));
  switch (s.baggage) {
    case BaggageStyle::Parcel:
      if (plain) {
        b.Push();
        b.Translate({0, top, 0});
        for (float side : {-1.0f, 1.0f}) {
          b.Push();
          b.RotateZ(side * 15);
          b.Box({side > 0 ? 0.2f : -2.4f, 0.0f, -0.55f}, {side > 0 ? 2.4f : -0.2f, 1.0f, 0.55f}, 0.2f);
          b.Pop();
        }
        b.Box({-0.7f, -0.1f, -0.7f}, {0.7f, 1.0f, 0.7f}, 0.2f);
        b.Pop();
      }
      break;
    case BaggageStyle::MetalCase:
      for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
          b.Box({x * w - 0.7f, -kHalfCell, z * w - 0.7f}, {x * w + 0.7f, top, z * w + 0.7f}, 0.15f);
      b.SetMapping(parts.Swatch(s.trim2));
      for (float z : {-1.0f, 1.0f}) b.Box({-1.6f, 0.4f, z * w - 0.35f}, {1.6f, 1.2f, z * w + 0.35f});
      break;
    case BaggageStyle::WingedParcel:
      for (float z : {-1.0f, 1.0f}) {
        if (!plain) break;
        // Three feathers rising from the side, up to the cell's top.
        const std::vector<Vec2> wing = {{-3.4f, 0.0f}, {3.0f, 0.0f}, {4.8f, 3.0f}, {3.4f, 3.0f}, {3.8f, 4.9f},
                                        {2.0f, 4.0f},  {1.8f, 6.0f}, {0.2f, 4.6f}, {-0.8f, 5.9f}, {-1.8f, 4.0f}};
        b.Push();
        b.Axes({1, 0, 0}, {0, 0, 1}, {0, 1, 0});
        b.SetMapping(parts.Swatch(s.trim2));
        // Centred at z = ±5.3, so each 0.5-thick wing stands just outside the faces at ±5.2.
        b.Prism(wing, z * w - 0.25f + z * 0.1f, z * w + 0.25f + z * 0.1f);
        b.Pop();
      }
      if (plain) {
        b.SetMapping(parts.Swatch(s.trim));
        b.Box({-0.9f, top, -0.9f}, {0.9f, top + 1.2f, 0.9f}, 0.3f);
      }
      break;
    case BaggageStyle::NeonBox: {
      const float e = w + 0.05f, y0 = -kHalfCell + 0.25f, y1 = top - 0.25f;
      const Vec3 c[8] = {{-e, y0, -e}, {e, y0, -e}, {e, y0, e}, {-e, y0, e},
                         {-e, y1, -e}, {e, y1, -e}, {e, y1, e}, {-e, y1, e}};
      // Each pass adds a bottom edge, a top edge and an upright, so four passes give all 12 edges.
      for (int i = 0; i < 4; ++i) {
        b.Bar(c[i], c[(i + 1) % 4], 0.5f);
        b.Bar(c[4 + i], c[4 + (i + 1) % 4], 0.5f);
        b.Bar(c[i], c[4 + i], 0.5f);
      }
      break;
    }
    case BaggageStyle::GemBox:
      if (plain) {
        const std::vector<Vec2> sq = RegularPolygon(4, 1.8f, 45);
        const std::vector<Vec2> point(4, Vec2{0, 0});
        b.SetMapping(parts.Swatch(s.trim));
        // Four coincident points make a Loft's apex: a lower pyramid from 4.2 widens to the square
        // at 4.9, then an upper one narrows to a point at 6.
        b.Loft(point, top - 0.2f, sq, top + 0.5f);
        b.SetMapping(parts.Swatch(s.trim2));
        b.Loft(sq, top + 0.5f, point, kHalfCell);
      }
      break;
    default:
      break;
  }
  if (!plain) {
    // flat is the half-width left flat on the top: the body minus its bevel, and for a chest no
    // more than the lid top's 4.1. scale fits the 10.8-long rim to twice that, enlarged by 8% and
    // capped at 0.95; with a bevel of 0.4, flat = 4.8 and 9.6 / 10.8 * 1.08 = 0.96 is capped to
    // 0.95, while a chest gets 8.2 / 10.8 * 1.08 = 0.82.
    const float flat = std::min(w - s.baggageBevel, s.baggage == BaggageStyle::Chest ? w - 1.1f : w);
    const float scale = std::min(0.95f, flat * 2 / 10.8f * 1.08f);
    Arrow(b, parts, top, ArrowDegrees(arrowSlot), scale, s.bagArrow, s.bagArrowRim);
  }
}
}  // namespace

// Matching one-way and arrow-baggage slots share a direction; any other slot gives the zero
// vector.
Vec3 SlotArrowDirection(int slot) {
  switch (slot) {
    case SLOT_ONE_WAY_UP:
    case SLOT_ARROW_UP: return {-1, 0, 0};  // row - 1
    case SLOT_ONE_WAY_LEFT:
    case SLOT_ARROW_LEFT: return {0, 0, -1};  // column - 1
    case SLOT_ONE_WAY_DOWN:
    case SLOT_ARROW_DOWN: return {1, 0, 0};
    case SLOT_ONE_WAY_RIGHT:
    case SLOT_ARROW_RIGHT: return {0, 0, 1};
    default: return {};
  }
}

Model BuildWorldModel(int world, int slot, Palette& parts) {
  MeshBuilder b;
  const WorldStyle& s = StyleOf(world);
  switch (slot) {
    case SLOT_BLOCK: Block(b, world, Surface::Top); break;
    case SLOT_GOAL: Block(b, world, Surface::Goal); break;
    case SLOT_CRACKED: Block(b, world, Surface::Cracked); break;
    case SLOT_SPRING: Spring(b, world, parts); break;
    case SLOT_ICE:
      // One picture on every face and a fixed 0.9 bevel rather than the world style's.
      b.SetMapping(Mapping::Box(kIcePicture, kIcePicture, kIcePicture, {-kHalfCell, -kHalfCell, -kHalfCell},
                                {kHalfCell, kHalfCell, kHalfCell}));
      b.Box({-kHalfCell, -kHalfCell, -kHalfCell}, {kHalfCell, kHalfCell, kHalfCell}, 0.9f);
      break;
    case SLOT_ONE_WAY_UP:
    case SLOT_ONE_WAY_LEFT:
    case SLOT_ONE_WAY_DOWN:
    case SLOT_ONE_WAY_RIGHT:
      Block(b, world, Surface::Top);
      Arrow(b, parts, kHalfCell, ArrowDegrees(slot), 1.0f, s.arrow, s.arrowRim);
      break;
    case SLOT_ARROW_UP:
    case SLOT_ARROW_LEFT:
    case SLOT_ARROW_DOWN:
    case SLOT_ARROW_RIGHT: Baggage(b, world, parts, slot); break;
    case SLOT_BAGGAGE: Baggage(b, world, parts, 0); break;
    case SLOT_MAGNET: Magnet(b, world, parts); break;
    case SLOT_BELT_ROWS: Belt(b, world, parts); break;
    case SLOT_BELT_COLUMNS:
      // Set before Belt's own Push, so it stays under every part of the roller.
      b.RotateY(90);  // the roller's axis along x
      Belt(b, world, parts);
      break;
    default: break;
  }
  return b.Take();
}

Model BuildGoalMarker(Palette& parts) {
  MeshBuilder b;
  // A crown-like halo over the baggage: a flat ring with eight small points.
  const int n = 16;
  const float outer = 5.6f, inner = 4.1f;
  b.SetMapping(parts.Swatch({0.45f, 1.0f, 0.5f}));
  for (int i = 0; i < n; ++i) {
    const float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
    const std::vector<Vec2> seg = {{inner * std::cos(a0), inner * std::sin(a0)},
                                   {outer * std::cos(a0), outer * std::sin(a0)},
                                   {outer * std::cos(a1), outer * std::sin(a1)},
                                   {inner * std::cos(a1), inner * std::sin(a1)}};
    b.Prism(seg, 0, 0.9f);
  }
  b.SetMapping(parts.Swatch({1.0f, 1.0f, 0.7f}));
  for (int i = 0; i < 8; ++i) {
    b.Push();
    // Translate applies before the turn: each point moves out to mid radius 4.85, then swings to
    // an odd multiple of 22.5 degrees, every second segment boundary.
    b.RotateY(22.5f + 45.0f * i);
    b.Translate({(inner + outer) / 2, 0, 0});
    b.Loft(RegularPolygon(4, 0.7f, 0), 0.9f, std::vector<Vec2>(4, Vec2{0, 0}), 2.8f);
    b.Pop();
  }
  return b.Take();
}
