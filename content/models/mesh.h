#pragma once
// Building low-poly models: flat-shaded faces, a transform stack, and per-face texture mapping.
// Coordinates are the game's: y up, a cell is 12 units, models centred on their cell. A face is
// wound so that cross(b - a, c - a) points out of the solid.
#include <cstdint>
#include <string>
#include <vector>

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(Vec3 a);
Vec3 Normalize(Vec3 a);  // zero stays zero
Vec3 Lerp(Vec3 a, Vec3 b, float t);

// A point of an outline in the horizontal plane: (x, z).
struct Vec2 {
  float x = 0, z = 0;
};

struct Vertex {
  Vec3 position;
  Vec3 normal;
  float u = 0, v = 0;
};

// One draw: the faces that share a base-colour picture.
struct Primitive {
  std::string picture;  // the picture reference written into the GLB
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangle list
};

struct Model {
  std::vector<Primitive> primitives;
  void Append(const Model& other);
};

// How the faces that follow get their picture and texture coordinates.
struct Mapping {
  // One colour: every vertex samples (u, v) of `side`.
  static Mapping Swatch(const std::string& picture, float u, float v);
  // Box projection fitted to [lo, hi]: each face is mapped by its main axis onto 0..1, upright
  // as seen from the default camera; faces pointing up use `top`, down `bottom`, others `side`.
  static Mapping Box(const std::string& side, const std::string& top, const std::string& bottom,
                     Vec3 lo, Vec3 hi);

  bool swatch = true;
  float u = 0.5f, v = 0.5f;
  std::string side, top, bottom;
  Vec3 lo{-6, -6, -6}, hi{6, 6, 6};
};

class MeshBuilder {
 public:
  MeshBuilder();

  void SetMapping(const Mapping& mapping) { mapping_ = mapping; }

  // Transform stack; each call applies before the transforms already set (local space).
  void Push();
  void Pop();
  void Translate(Vec3 t);
  void RotateX(float degrees) { Rotate(0, degrees); }
  void RotateY(float degrees) { Rotate(1, degrees); }
  void RotateZ(float degrees) { Rotate(2, degrees); }
  void Scale(Vec3 s);
  // Local axes x, y, z become the given directions.
  void Axes(Vec3 ex, Vec3 ey, Vec3 ez);

  // A planar convex polygon, turned to face `outward` (local space).
  void Face(const std::vector<Vec3>& points, Vec3 outward);
  // An axis-aligned box with its edges cut by `chamfer`.
  void Box(Vec3 lo, Vec3 hi, float chamfer = 0);
  // A simple polygon outline (x, z) extruded from y0 to y1.
  void Prism(std::vector<Vec2> outline, float y0, float y1);
  // A convex solid between two convex outlines of equal point count (a frustum, a pyramid).
  void Loft(const std::vector<Vec2>& bottom, float y0, const std::vector<Vec2>& top, float y1);
  // A thin bar from a to b with a square cross-section of side `width` (local space).
  void Bar(Vec3 a, Vec3 b, float width);

  Model Take();

 private:
  struct Affine {
    float m[3][3];
    Vec3 t;
    Vec3 Point(Vec3 p) const;
    Vec3 Direction(Vec3 d) const;
  };
  void Apply(const Affine& local);
  void Rotate(int axis, float degrees);
  Primitive& Target(const std::string& picture);
  void Emit(std::vector<Vec3> points, Vec3 outward);

  Mapping mapping_;
  std::vector<Affine> stack_;
  Model model_;
};

// A regular polygon of `sides` points of radius r, starting at angle `phase` degrees.
std::vector<Vec2> RegularPolygon(int sides, float radius, float phaseDegrees = 0);
// Signed area of an outline (positive when counter-clockwise in the (x, z) plane).
float OutlineArea(const std::vector<Vec2>& outline);
