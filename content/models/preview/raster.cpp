/*
 * Software rasteriser that draws loaded models into an in-memory picture. Matrices use the
 * row-vector convention: a point is multiplied on the left, so translation sits in row 3 and `a *
 * b` applies `a` first. ModelLibrary loads GLB models and their textures from one folder and
 * caches both by name, so the pointers it hands out stay valid for the library's lifetime. Canvas
 * keeps a colour buffer and a depth buffer. SetCamera must run before Draw. Draw passes each
 * indexed triangle to Triangle, which clips it, lights it, projects it and fills it. Resolve then
 * box-filters the oversized canvas down to the final picture.
 */
#include "content/models/preview/raster.h"

#include "content/models/glb_reader.h"
#include "platform/texio/image_name.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// A default Mat4 is all zeros, so only the diagonal needs setting.
Mat4 Mat4::Identity() {
  Mat4 r;
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
  return r;
}

// Transform adds row 3 to every point, so the offset goes in row 3 rather than in column 3.
Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r = Identity();
  r.m[3][0] = t.x;
  r.m[3][1] = t.y;
  r.m[3][2] = t.z;
  return r;
}

// Row-vector rotation about one axis, as the game's matrices.
Mat4 Mat4::Rotation(int axis, float a) {
  // i and j are the other two axes in cyclic order. For example, axis 1 (y) gives i = 2 (z) and j
  // = 0 (x), which is the y rotation in the game's row-vector form.
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  Mat4 r = Identity();
  r.m[i][i] = std::cos(a);
  r.m[i][j] = std::sin(a);
  r.m[j][i] = -std::sin(a);
  r.m[j][j] = std::cos(a);
  return r;
}

// Builds an orthonormal camera basis: z along dir, x = up × z and y = z × x. Each axis becomes a
// column, so a row-vector point dotted with it gives camera coordinates. Row 3 holds -dot(axis,
// eye), which moves the eye to the origin.
Mat4 Mat4::LookToLH(Vec3 eye, Vec3 dir, Vec3 up) {
  const Vec3 z = Normalize(dir), x = Normalize(Cross(up, z)), y = Cross(z, x);
  Mat4 r = Identity();
  const Vec3 axes[3] = {x, y, z};
  for (int c = 0; c < 3; ++c) {
    r.m[0][c] = axes[c].x;
    r.m[1][c] = axes[c].y;
    r.m[2][c] = axes[c].z;
    r.m[3][c] = -Dot(axes[c], eye);
  }
  return r;
}

// ys is cot(fov/2). Clip w takes the view z, and clip z/w maps near..far onto 0..1. For example,
// with n = 1 and f = 101, m22 = m32 magnitude = 1.01: z = 1 gives 0 and z = 101 gives 101·1.01 −
// 1.01 = 101, so z/w = 1.
Mat4 Mat4::PerspectiveFovLH(float fov, float aspect, float n, float f) {
  Mat4 r;
  const float ys = std::cos(fov / 2) / std::sin(fov / 2);
  r.m[0][0] = ys / aspect;
  r.m[1][1] = ys;
  r.m[2][2] = f / (f - n);
  r.m[2][3] = 1;
  r.m[3][2] = -n * f / (f - n);
  return r;
}

// r starts at zero from Mat4's initialiser, so plain accumulation gives the standard product.
Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}

namespace {
struct V4 {
  float x, y, z, w;
};
// Treats p as a point with w = 1 and keeps clip-space w for the perspective divide.
V4 Transform(Vec3 p, const Mat4& m) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2],
          p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3]};
}
// Ignores row 3, so translation never moves a normal.
Vec3 TransformDir(Vec3 d, const Mat4& m) {
  return {d.x * m.m[0][0] + d.y * m.m[1][0] + d.z * m.m[2][0], d.x * m.m[0][1] + d.y * m.m[1][1] + d.z * m.m[2][1],
          d.x * m.m[0][2] + d.y * m.m[1][2] + d.z * m.m[2][2]};
}

// Direction toward the light, normalised once at static initialisation.
const Vec3 kToLight = Normalize({0.44f, 1.0f, -0.86f});

}  // namespace

// Bilinear sampling with texel centres at half-pixel offsets. For example, u = 0 on a width-4
// texture gives x = −0.5, so x0 = −1 and fx = 0.5. Neighbour indices can therefore fall one past
// either edge, and At receives them. A texture with width 0 (one that failed to load) samples as
// magenta.
Vec3 Texture::Sample(float u, float v) const {
  const int w = picture.width, h = picture.height;
  if (w == 0) return {1, 0, 1};
  const float x = u * w - 0.5f, y = v * h - 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  const Vec3 a = Lerp(picture.At(x0, y0), picture.At(x0 + 1, y0), fx);
  const Vec3 b = Lerp(picture.At(x0, y0 + 1), picture.At(x0 + 1, y0 + 1), fx);
  return Lerp(a, b, fy);
}

// A failed load is still cached as an empty texture, so the file is not retried and every later
// sample of it comes back magenta.
const Texture* ModelLibrary::Picture(const std::string& reference) {
  auto it = textures_.find(reference);
  if (it != textures_.end()) return it->second.get();
  auto tex = std::make_unique<Texture>();
  const std::string path = folder_ + "/" + MapImageNameForHdr(reference);
  int w = 0, h = 0, n = 0;
  // PictureEntryIsPng chooses the 8-bit reader, scaled to 0..1. Every other entry goes through
  // stbi_loadf as float. Both readers are asked for exactly 3 channels whatever the file holds.
  if (PictureEntryIsPng(reference)) {
    if (unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3)) {
      tex->picture = ::Picture(w, h);
      for (int i = 0; i < w * h; ++i) tex->picture.pixels[i] = {data[i * 3] / 255.0f, data[i * 3 + 1] / 255.0f, data[i * 3 + 2] / 255.0f};
      stbi_image_free(data);
    }
  } else if (float* data = stbi_loadf(path.c_str(), &w, &h, &n, 3)) {
    tex->picture = ::Picture(w, h);
    for (int i = 0; i < w * h; ++i) tex->picture.pixels[i] = {data[i * 3], data[i * 3 + 1], data[i * 3 + 2]};
    stbi_image_free(data);
  }
  // The map owns each Texture through a unique_ptr, so the returned pointer survives later
  // insertions.
  return (textures_[reference] = std::move(tex)).get();
}

// Failures are not cached, so a failed name is read again on the next call. Pointers into models_
// stay valid as more models are added, because std::map never moves its nodes.
const LoadedModel* ModelLibrary::Get(const std::string& name, std::string* error) {
  auto it = models_.find(name);
  if (it != models_.end()) return &it->second;
  std::vector<GamePrimitive> prims;
  if (!ReadGameGlb(folder_ + "/" + name, prims, error)) {
    if (error) *error = name + ": " + *error;
    return nullptr;
  }
  LoadedModel model;
  // Picture references go through the texture cache, so meshes that share a picture load it once.
  for (GamePrimitive& p : prims) model.push_back({std::move(p.vertices), std::move(p.indices), Picture(p.picture)});
  return &(models_[name] = std::move(model));
}

// Depth starts at 1.0, the far end of the 0..1 range that PerspectiveFovLH produces.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), colour_(static_cast<size_t>(width) * height), depth_(colour_.size(), 1.0f) {}

// Row y gets the colour top + (bottom − top)·y/height, so the last row stops one step short of
// `bottom`.
void Canvas::Clear(Vec3 top, Vec3 bottom) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) colour_[static_cast<size_t>(y) * width_ + x] = Lerp(top, bottom, static_cast<float>(y) / height_);
  std::fill(depth_.begin(), depth_.end(), 1.0f);
}

void Canvas::Draw(const LoadedModel& model, const Mat4& world, float alpha) {
  for (const LoadedMesh& mesh : model)
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      const Vertex* v[3];
      bool ok = true;
      for (int k = 0; k < 3; ++k) {
        if (mesh.indices[i + k] >= mesh.vertices.size()) ok = false;
        else v[k] = &mesh.vertices[mesh.indices[i + k]];
      }
      if (ok) Triangle(v, world, mesh.texture, alpha);
    }
}

void Canvas::Triangle(const Vertex* v[3], const Mat4& world, const Texture* tex, float alpha) {
  struct P {
    V4 clip;
    float u, v;
  };
  // Row vectors mean the world transform must come first in this product.
  const Mat4 wvp = world * viewProjection_;
  std::vector<P> poly;
  for (int k = 0; k < 3; ++k) poly.push_back({Transform(v[k]->position, wvp), v[k]->u, v[k]->v});
  // Clip against the near plane (z >= 0 in clip space).
  std::vector<P> clipped;
  // Sutherland–Hodgman clipping against the single plane z ≥ 0, which is view z ≥ near. One vertex
  // behind the plane turns the triangle into a quad.
  for (size_t i = 0; i < poly.size(); ++i) {
    const P& a = poly[i];
    const P& b = poly[(i + 1) % poly.size()];
    if (a.clip.z >= 0) clipped.push_back(a);
    if ((a.clip.z >= 0) != (b.clip.z >= 0)) {
      // t is where z crosses zero along a→b. For example, a.z = 2 and b.z = −2 give t = 0.5.
      const float t = a.clip.z / (a.clip.z - b.clip.z);
      auto mix = [t](float p, float q) { return p + (q - p) * t; };
      clipped.push_back({{mix(a.clip.x, b.clip.x), mix(a.clip.y, b.clip.y), mix(a.clip.z, b.clip.z), mix(a.clip.w, b.clip.w)},
                         mix(a.u, b.u), mix(a.v, b.v)});
    }
  }
  if (clipped.size() < 3) return;
  // Flat shading uses only the first vertex's normal, in world space. For an upward normal, Dot
  // with kToLight is 1/√1.9332 ≈ 0.719, so light ≈ 0.5 + 0.446 + 0.06 ≈ 1.006.
  const Vec3 n = Normalize(TransformDir(v[0]->normal, world));
  const float light = 0.5f + 0.62f * std::max(0.0f, Dot(n, kToLight)) + 0.06f * n.y;
  struct S {
    float x, y, z, iw, uw, vw;
  };
  std::vector<S> s;
  // Perspective divide, then the viewport mapping. NDC −1..1 maps to 0..width, and y is flipped so
  // +y is the top row. u and v are stored divided by w for perspective-correct interpolation.
  for (const P& p : clipped) {
    const float iw = 1.0f / p.clip.w;
    s.push_back({(p.clip.x * iw * 0.5f + 0.5f) * width_, (0.5f - p.clip.y * iw * 0.5f) * height_, p.clip.z * iw, iw,
                 p.u * iw, p.v * iw});
  }
  // Fans the clipped polygon from its first vertex: 3 vertices give 1 triangle and 4 give 2.
  for (size_t t = 1; t + 1 < s.size(); ++t) {
    const S& a = s[0];
    const S& b = s[t];
    const S& c = s[t + 1];
    // Twice the signed area. Dividing each weight by it keeps interior weights positive for either
    // winding, so back faces are drawn too.
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(area) < 1e-9f) continue;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        // w0 weights vertex a and w1 weights vertex b. Each is the sub-triangle area opposite its
        // vertex, over the full area.
        float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
        float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
        float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * a.z + w1 * b.z + w2 * c.z;
        const size_t i = static_cast<size_t>(y) * width_ + x;
        // The `>=` test means that on equal depth the first triangle drawn wins.
        if (z < 0 || z >= depth_[i]) continue;
        const float iw = w0 * a.iw + w1 * b.iw + w2 * c.iw;
        // Dividing by the interpolated 1/w recovers perspective-correct u and v.
        const float u = (w0 * a.uw + w1 * b.uw + w2 * c.uw) / iw, vv = (w0 * a.vw + w1 * b.vw + w2 * c.vw) / iw;
        const Vec3 base = tex ? tex->Sample(u, vv) : Vec3{1, 0, 1};
        const Vec3 col = base * light;
        // Translucent draws blend but leave depth untouched. An opaque draw made afterwards behind
        // them still passes the depth test and overwrites the blend, so translucent models must be
        // drawn last.
        if (alpha >= 1) {
          colour_[i] = col;
          depth_[i] = z;
        } else {
          colour_[i] = Lerp(colour_[i], col, alpha);
        }
      }
  }
}

::Picture Canvas::Resolve(int factor) const {
  ::Picture out(width_ / factor, height_ / factor);
  // Output size truncates, so leftover canvas rows and columns are ignored. For example, a width
  // of 1001 with factor 2 gives 500 columns. Each output pixel averages factor² samples.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      Vec3 sum{};
      for (int j = 0; j < factor; ++j)
        for (int i = 0; i < factor; ++i) sum = sum + colour_[static_cast<size_t>(y * factor + j) * width_ + x * factor + i];
      out.At(x, y) = sum * (1.0f / (factor * factor));
    }
  return out;
}
