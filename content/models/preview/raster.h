#pragma once
// A small software renderer for looking at the generated models: row-vector left-handed
// matrices as the game uses them, a z-buffer, textured flat lighting and alpha blending.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/models/mesh.h"
#include "content/models/picture.h"

struct Mat4 {
  float m[4][4] = {};
  static Mat4 Identity();
  static Mat4 Translation(Vec3 t);
  static Mat4 Rotation(int axis, float radians);
  static Mat4 RotationX(float radians) { return Rotation(0, radians); }
  static Mat4 RotationY(float radians) { return Rotation(1, radians); }
  static Mat4 RotationZ(float radians) { return Rotation(2, radians); }
  static Mat4 LookToLH(Vec3 eye, Vec3 dir, Vec3 up);
  static Mat4 PerspectiveFovLH(float fov, float aspect, float nearZ, float farZ);
};
Mat4 operator*(const Mat4& a, const Mat4& b);

struct Texture {
  Picture picture;
  Vec3 Sample(float u, float v) const;
};

struct LoadedMesh {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  const Texture* texture = nullptr;
};
using LoadedModel = std::vector<LoadedMesh>;

// Reads GLB models and their pictures from a folder as the game does (z and triangle order
// turned back, picture references mapped to their entries).
class ModelLibrary {
 public:
  explicit ModelLibrary(std::string folder) : folder_(std::move(folder)) {}
  const LoadedModel* Get(const std::string& name, std::string* error);

 private:
  const Texture* Picture(const std::string& reference);
  std::string folder_;
  std::map<std::string, LoadedModel> models_;
  std::map<std::string, std::unique_ptr<Texture>> textures_;
};

class Canvas {
 public:
  Canvas(int width, int height);
  void Clear(Vec3 top, Vec3 bottom);
  void SetCamera(const Mat4& view, const Mat4& projection) { viewProjection_ = view * projection; }
  // Draws a model; alpha below 1 blends it without writing depth.
  void Draw(const LoadedModel& model, const Mat4& world, float alpha = 1.0f);
  // Box-filtered down by `factor` into a picture.
  ::Picture Resolve(int factor) const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Triangle(const Vertex* v[3], const Mat4& world, const Texture* tex, float alpha);
  int width_, height_;
  std::vector<Vec3> colour_;
  std::vector<float> depth_;
  Mat4 viewProjection_ = Mat4::Identity();
};
