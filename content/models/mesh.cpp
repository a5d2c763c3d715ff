/*
 * Builds triangle meshes out of solid shapes. MeshBuilder keeps a stack of affine transforms whose
 * top maps local coordinates into model space. Translate, Rotate, Scale and Axes compose onto the
 * top, and Push and Pop save and restore it. Box, Prism, Loft and Bar break shapes into planar
 * polygons, each with an outward hint, and pass them to Face. Face transforms them and hands them
 * to Emit, which fixes their winding, takes picture and texture coordinates from the current
 * mapping, and fan-triangulates them into one primitive per picture. Take hands over the model and
 * leaves the builder holding an empty one.
 */
#include "content/models/mesh.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;

// Texture coordinate of a point on a face with normal n under a box mapping.
void BoxUv(const Mapping& m, Vec3 p, Vec3 n, float& u, float& v) {
  // Each extent is clamped to at least 1e-6, so a flat mapping box never divides by zero.
  const Vec3 size{std::max(m.hi.x - m.lo.x, 1e-6f), std::max(m.hi.y - m.lo.y, 1e-6f),
                  std::max(m.hi.z - m.lo.z, 1e-6f)};
  // The largest normal component picks the projection, with y winning ties and then x. For lo
  // (0,0,0), hi (2,4,8) and a point (1,1,2) on a +x face: u = 2 / 8 = 0.25 and v = (4 - 1) / 4 =
  // 0.75.
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ay >= ax && ay >= az) {
    // Seen from the default camera (looking along +x): right is -z, down is -x.
    u = (m.hi.z - p.z) / size.z;
    v = (m.hi.x - p.x) / size.x;
  } else if (ax >= az) {
    // On +x faces u follows +z, and on -x faces it follows -z. The z faces do the same along x, so
    // opposite faces run u in opposite directions.
    u = n.x < 0 ? (m.hi.z - p.z) / size.z : (p.z - m.lo.z) / size.z;
    v = (m.hi.y - p.y) / size.y;
  } else {
    u = n.z < 0 ? (p.x - m.lo.x) / size.x : (m.hi.x - p.x) / size.x;
    v = (m.hi.y - p.y) / size.y;
  }
}

// Only faces whose normal lies mostly along y take the top or bottom picture; every other face
// takes side.
const std::string& BoxPicture(const Mapping& m, Vec3 n) {
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ay >= ax && ay >= az) return n.y > 0 ? m.top : m.bottom;
  return m.side;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // side is the 2-D cross product in the x-z plane. A point counts as inside when it lies left of
  // or on every edge of a counter-clockwise triangle, so a corner lying on an edge also blocks an
  // ear.
  auto side = [](Vec2 o, Vec2 s, Vec2 t) { return (s.x - o.x) * (t.z - o.z) - (s.z - o.z) * (t.x - o.x); };
  const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
  return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

// Ear clipping of a counter-clockwise simple polygon.
std::vector<int> Triangulate(const std::vector<Vec2>& poly) {
  // left holds the indices of the corners not yet clipped.
  std::vector<int> left(poly.size());
  for (size_t i = 0; i < poly.size(); ++i) left[i] = static_cast<int>(i);
  std::vector<int> tris;
  size_t guard = 0;
  // Each pass clips one ear. guard limits the number of passes to the square of the corner count.
  while (left.size() > 3 && guard++ < poly.size() * poly.size()) {
    const size_t n = left.size();
    bool clipped = false;
    for (size_t i = 0; i < n; ++i) {
      const Vec2 a = poly[left[(i + n - 1) % n]], b = poly[left[i]], c = poly[left[(i + 1) % n]];
      const float turn = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
      // A corner that turns the wrong way, or lies on a straight line, is not an ear.
      if (turn <= 1e-7f) continue;
      bool empty = true;
      for (size_t j = 0; j < n && empty; ++j) {
        if (j == i || j == (i + n - 1) % n || j == (i + 1) % n) continue;
        if (InTriangle(poly[left[j]], a, b, c)) empty = false;
      }
      if (!empty) continue;
      tris.insert(tris.end(), {left[(i + n - 1) % n], left[i], left[(i + 1) % n]});
      left.erase(left.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;
  }
  // For the square (0,0), (1,0), (1,1), (0,1), the first ear is corner 0, which gives triangle 3,
  // 0, 1. The remaining corners 1, 2, 3 form the second triangle.
  if (left.size() == 3) tris.insert(tris.end(), {left[0], left[1], left[2]});
  return tris;
}
}  // namespace

float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }

// A zero vector normalizes to zero instead of being divided by zero.
Vec3 Normalize(Vec3 a) {
  const float l = Length(a);
  return l > 0 ? a * (1.0f / l) : Vec3{};
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// Primitives are merged by picture. Incoming indices are offset by the number of vertices already
// present, so index 2 after 10 existing vertices becomes 12. A picture not yet present is appended
// as it is.
void Model::Append(const Model& other) {
  for (const Primitive& p : other.primitives) {
    auto it = std::find_if(primitives.begin(), primitives.end(),
                           [&](const Primitive& q) { return q.picture == p.picture; });
    if (it == primitives.end()) {
      primitives.push_back(p);
      continue;
    }
    const auto base = static_cast<uint32_t>(it->vertices.size());
    it->vertices.insert(it->vertices.end(), p.vertices.begin(), p.vertices.end());
    for (uint32_t i : p.indices) it->indices.push_back(base + i);
  }
}

// A swatch mapping gives every vertex the same u and v, and one picture to every face.
Mapping Mapping::Swatch(const std::string& picture, float u, float v) {
  Mapping m;
  m.swatch = true;
  m.side = m.top = m.bottom = picture;
  m.u = u;
  m.v = v;
  return m;
}

// A box mapping projects each face onto the lo-hi box, and the face normal chooses the side, top
// or bottom picture.
Mapping Mapping::Box(const std::string& side, const std::string& top, const std::string& bottom,
                     Vec3 lo, Vec3 hi) {
  Mapping m;
  m.swatch = false;
  m.side = side;
  m.top = top;
  m.bottom = bottom;
  m.lo = lo;
  m.hi = hi;
  return m;
}

// Point applies the 3x3 matrix and then the translation. Direction leaves out the translation, so
// it suits outward hints.
Vec3 MeshBuilder::Affine::Point(Vec3 p) const { return Direction(p) + t; }

Vec3 MeshBuilder::Affine::Direction(Vec3 d) const {
  return {m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
          m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
}

// The stack starts with the identity, and Pop never removes that entry, so an extra Pop is
// ignored.
MeshBuilder::MeshBuilder() {
  Affine id{};
  for (int i = 0; i < 3; ++i) id.m[i][i] = 1;
  stack_.push_back(id);
}

void MeshBuilder::Push() { stack_.push_back(stack_.back()); }

void MeshBuilder::Pop() {
  if (stack_.size() > 1) stack_.pop_back();
}

// The result is top applied after local, so each call works in the frame set up by the earlier
// calls. After a Translate to a hip, for example, RotateX turns about that hip.
void MeshBuilder::Apply(const Affine& local) {
  Affine& top = stack_.back();
  Affine r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r.m[i][j] += top.m[i][k] * local.m[k][j];
  r.t = top.Point(local.t);
  top = r;
}

void MeshBuilder::Translate(Vec3 t) {
  Affine a{};
  for (int i = 0; i < 3; ++i) a.m[i][i] = 1;
  a.t = t;
  Apply(a);
}

// Rotations turn the way the game's matrices do: RotationY takes +z toward +x, RotationX takes
// +y toward +z, RotationZ takes +y toward -x.
void MeshBuilder::Rotate(int axis, float degrees) {
  const float c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
  // i and j are the other two axes in cyclic order, so this one code path gives all three
  // rotations.
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  Affine a{};
  a.m[axis][axis] = 1;
  a.m[i][i] = c;
  a.m[i][j] = -s;
  a.m[j][i] = s;
  a.m[j][j] = c;
  Apply(a);
}

void MeshBuilder::Scale(Vec3 s) {
  Affine a{};
  a.m[0][0] = s.x;
  a.m[1][1] = s.y;
  a.m[2][2] = s.z;
  Apply(a);
}

// ex, ey and ez become the matrix columns, which are the images of the local unit axes.
void MeshBuilder::Axes(Vec3 ex, Vec3 ey, Vec3 ez) {
  Affine a{};
  const Vec3 cols[3] = {ex, ey, ez};
  for (int j = 0; j < 3; ++j) {
    a.m[0][j] = cols[j].x;
    a.m[1][j] = cols[j].y;
    a.m[2][j] = cols[j].z;
  }
  Apply(a);
}

// Searches the primitives in order by picture name; a picture not found starts a new, empty
// primitive at the end.
Primitive& MeshBuilder::Target(const std::string& picture) {
  for (Primitive& p : model_.primitives)
    if (p.picture == picture) return p;
  model_.primitives.push_back({picture, {}, {}});
  return model_.primitives.back();
}

void MeshBuilder::Emit(std::vector<Vec3> points, Vec3 outward) {
  // Drop repeated corners (a side that narrows to a point).
  std::vector<Vec3> unique;
  for (const Vec3& p : points)
    if (unique.empty() || Length(p - unique.back()) > 1e-5f) unique.push_back(p);
  while (unique.size() > 1 && Length(unique.front() - unique.back()) <= 1e-5f) unique.pop_back();
  points = std::move(unique);
  // A polygon with fewer than three distinct corners emits nothing, and so does one whose area is
  // zero below.
  if (points.size() < 3) return;
  // Newell's normal: the orientation of the polygon in its point order.
  Vec3 n{};
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec3 a = points[i], b = points[(i + 1) % points.size()];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  if (Length(n) < 1e-9f) return;
  // The corner order is reversed when the normal points against the hint. Each polygon therefore
  // ends up wound by the right-hand rule around its outward normal.
  if (Dot(n, outward) < 0) {
    std::reverse(points.begin(), points.end());
    n = n * -1.0f;
  }
  n = Normalize(n);
  // Under a swatch mapping every face takes side; otherwise the face normal chooses the picture.
  const std::string& picture = mapping_.swatch ? mapping_.side : BoxPicture(mapping_, n);
  Primitive& prim = Target(picture);
  const auto base = static_cast<uint32_t>(prim.vertices.size());
  // Each polygon gets its own vertices carrying its flat normal, so neighbouring faces share no
  // vertices and shade flat.
  for (const Vec3& p : points) {
    Vertex v;
    v.position = p;
    v.normal = n;
    if (mapping_.swatch) {
      v.u = mapping_.u;
      v.v = mapping_.v;
    } else {
      BoxUv(mapping_, p, n, v.u, v.v);
    }
    prim.vertices.push_back(v);
  }
  // Fans out from the first corner, which only works for a convex polygon. A quad gives base,
  // base+1, base+2 and base, base+2, base+3.
  for (uint32_t i = 1; i + 1 < points.size(); ++i) prim.indices.insert(prim.indices.end(), {base, base + i, base + i + 1});
}

// The outward hint goes through Direction only, so translation cannot change it.
void MeshBuilder::Face(const std::vector<Vec3>& points, Vec3 outward) {
  const Affine& a = stack_.back();
  std::vector<Vec3> world;
  world.reserve(points.size());
  for (const Vec3& p : points) world.push_back(a.Point(p));
  Emit(std::move(world), a.Direction(outward));
}

void MeshBuilder::Box(Vec3 lo, Vec3 hi, float chamfer) {
  const Vec3 centre = (lo + hi) * 0.5f;
  // The chamfer is kept between 0 and 0.45 of the smallest extent, so bevels from opposite sides
  // never meet. A chamfer of 0.6 on a box 1 unit thick becomes 0.45.
  const float c = std::max(0.0f, std::min({chamfer, (hi.x - lo.x) * 0.45f, (hi.y - lo.y) * 0.45f,
                                           (hi.z - lo.z) * 0.45f}));
  auto emit = [&](const std::vector<Vec3>& pts) {
    Vec3 mid{};
    for (const Vec3& p : pts) mid = mid + p;
    // The hint is the face centre minus the box centre, which points out of a box.
    Face(pts, mid * (1.0f / pts.size()) - centre);
  };
  // Coordinate of axis k at side s (0 low, 1 high), pulled in by `in`.
  auto at = [&](int k, int s, float in) {
    const float l = k == 0 ? lo.x : k == 1 ? lo.y : lo.z;
    const float h = k == 0 ? hi.x : k == 1 ? hi.y : hi.z;
    return s ? h - in : l + in;
  };
  auto point = [](int k0, float v0, int k1, float v1, int k2, float v2) {
    float v[3];
    v[k0] = v0;
    v[k1] = v1;
    v[k2] = v2;
    return Vec3{v[0], v[1], v[2]};
  };
  // The six faces, each inset by c along its two in-plane axes.
  for (int a = 0; a < 3; ++a) {
    const int b = (a + 1) % 3, k = (a + 2) % 3;
    for (int s = 0; s < 2; ++s) {
      emit({point(a, at(a, s, 0), b, at(b, 0, c), k, at(k, 0, c)),
            point(a, at(a, s, 0), b, at(b, 1, c), k, at(k, 0, c)),
            point(a, at(a, s, 0), b, at(b, 1, c), k, at(k, 1, c)),
            point(a, at(a, s, 0), b, at(b, 0, c), k, at(k, 1, c))});
    }
  }
  // Without a chamfer the bevel quads would shrink to lines and the corner triangles to points.
  if (c <= 0) return;
  // Twelve bevel quads, one per edge, join neighbouring faces. For axes a and b at sides sa and
  // sb, each quad runs the length of axis k.
  for (int a = 0; a < 3; ++a) {
    const int b = (a + 1) % 3, k = (a + 2) % 3;
    for (int sa = 0; sa < 2; ++sa)
      for (int sb = 0; sb < 2; ++sb)
        emit({point(a, at(a, sa, 0), b, at(b, sb, c), k, at(k, 0, c)),
              point(a, at(a, sa, c), b, at(b, sb, 0), k, at(k, 0, c)),
              point(a, at(a, sa, c), b, at(b, sb, 0), k, at(k, 1, c)),
              point(a, at(a, sa, 0), b, at(b, sb, c), k, at(k, 1, c))});
  }
  // Eight corner triangles close the gaps where three bevels meet.
  for (int sx = 0; sx < 2; ++sx)
    for (int sy = 0; sy < 2; ++sy)
      for (int sz = 0; sz < 2; ++sz)
        emit({{at(0, sx, 0), at(1, sy, c), at(2, sz, c)},
              {at(0, sx, c), at(1, sy, 0), at(2, sz, c)},
              {at(0, sx, c), at(1, sy, c), at(2, sz, 0)}});
}

// The outline lies in the x-z plane and is extruded from y0 to y1. It must be a simple polygon,
// because the caps are ear-clipped.
void MeshBuilder::Prism(std::vector<Vec2> outline, float y0, float y1) {
  if (outline.size() < 3) return;
  // A negative-area outline is reversed, since the ear clipper needs counter-clockwise order.
  if (OutlineArea(outline) < 0) std::reverse(outline.begin(), outline.end());
  const std::vector<int> tris = Triangulate(outline);
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    std::vector<Vec3> top, bottom;
    for (int j = 0; j < 3; ++j) {
      const Vec2 p = outline[tris[i + j]];
      top.push_back({p.x, y1, p.z});
      bottom.push_back({p.x, y0, p.z});
    }
    Face(top, {0, 1, 0});
    Face(bottom, {0, -1, 0});
  }
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    // For a counter-clockwise edge (dx, dz), the vector (dz, 0, -dx) points out of the outline:
    // edge (0,0) to (1,0) of the unit square gives (0,0,-1).
    const Vec3 out{b.z - a.z, 0, -(b.x - a.x)};
    Face({{a.x, y0, a.z}, {b.x, y0, b.z}, {b.x, y1, b.z}, {a.x, y1, a.z}}, out);
  }
}

// Corner i of bottom joins corner i of top, and the extra corners of a longer outline are ignored.
// Emit fan-triangulates the caps, so both outlines should be convex.
void MeshBuilder::Loft(const std::vector<Vec2>& bottom, float y0, const std::vector<Vec2>& top, float y1) {
  const size_t n = std::min(bottom.size(), top.size());
  if (n < 3) return;
  Vec3 centre{};
  // centre is the mean of all 2n corners and serves as the inside point for the side hints.
  for (size_t i = 0; i < n; ++i)
    centre = centre + Vec3{bottom[i].x + top[i].x, y0 + y1, bottom[i].z + top[i].z};
  centre = centre * (0.5f / n);
  std::vector<Vec3> cap0, cap1;
  for (size_t i = 0; i < n; ++i) {
    cap0.push_back({bottom[i].x, y0, bottom[i].z});
    cap1.push_back({top[i].x, y1, top[i].z});
  }
  Face(cap0, {0, y0 < y1 ? -1.0f : 1.0f, 0});
  Face(cap1, {0, y0 < y1 ? 1.0f : -1.0f, 0});
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const std::vector<Vec3> q{cap0[i], cap0[j], cap1[j], cap1[i]};
    Face(q, (q[0] + q[1] + q[2] + q[3]) * 0.25f - centre);
  }
}

// Builds a bar with a square cross-section of side width, running from a to b. A bar of zero
// length emits nothing.
void MeshBuilder::Bar(Vec3 a, Vec3 b, float width) {
  const Vec3 d = Normalize(b - a);
  if (Length(d) == 0) return;
  // The helper axis changes when d is close to vertical, so the cross product never vanishes.
  const Vec3 helper = std::fabs(d.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  const Vec3 u = Normalize(Cross(d, helper)) * (width / 2);
  const Vec3 w = Normalize(Cross(d, u)) * (width / 2);
  // u and w are perpendicular half-width vectors, so these four corners go around the
  // cross-section in order.
  const Vec3 c[4] = {u + w, u - w, u * -1.0f - w, w - u};
  const Vec3 mid = (a + b) * 0.5f;
  for (int i = 0; i < 4; ++i) {
    const Vec3 p = c[i], q = c[(i + 1) % 4];
    Face({a + p, a + q, b + q, b + p}, (p + q) * 0.5f);
  }
  Face({a + c[0], a + c[1], a + c[2], a + c[3]}, a - mid);
  Face({b + c[0], b + c[1], b + c[2], b + c[3]}, b - mid);
}

// The model is moved out and replaced by an empty one; the transform stack and the mapping stay as
// they were.
Model MeshBuilder::Take() {
  Model m = std::move(model_);
  model_ = Model{};
  return m;
}

// Corners step counter-clockwise from phaseDegrees, giving positive area. Four sides, radius 1 and
// phase 0 give (1,0), (0,1), (-1,0), (0,-1).
std::vector<Vec2> RegularPolygon(int sides, float radius, float phaseDegrees) {
  std::vector<Vec2> out;
  for (int i = 0; i < sides; ++i) {
    const float a = (phaseDegrees + 360.0f * i / sides) * kPi / 180;
    out.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return out;
}

// Signed shoelace area, positive for counter-clockwise outlines. The square from RegularPolygon(4,
// 1, 0) gives 4 / 2 = 2.
float OutlineArea(const std::vector<Vec2>& outline) {
  float a = 0;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
    a += p.x * q.z - q.x * p.z;
  }
  return a / 2;
}
