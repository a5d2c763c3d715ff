/*
 * Small value types and free functions for the renderer's transforms, with no state shared between
 * calls. Matrices compose left to right, so Scaling x Rotation x Translation scales a point, then
 * turns it, then moves it. Transform multiplies the row vector by the columns of a matrix. The
 * view and projection builders give clip coordinates whose z / w runs from 0 at the near plane to
 * 1 at the far plane.
 */
#pragma once
// Vectors, matrices and quaternions for the renderer: row vectors (p' = p x M), left-handed
// coordinates, depth 0..1, matrices stored row by row. Header only, no dependencies.
#include <cmath>
#include <cstring>

namespace xm {

struct float2 {
  float x = 0, y = 0;
};
struct float3 {
  float x = 0, y = 0, z = 0;
};
struct float4 {
  float x = 0, y = 0, z = 0, w = 0;
};

inline float3 operator+(float3 a, float3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline float3 operator-(float3 a, float3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float3 operator*(float3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(float3 a, float3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float3 Cross(float3 a, float3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(float3 a) { return std::sqrt(Dot(a, a)); }
// A zero vector stays zero.
inline float3 Normalize(float3 a) {
  // A vector with a NaN component also comes back unchanged, since the comparison below fails.
  float len = Length(a);
  return len > 0 ? a * (1.0f / len) : a;
}

inline float4 operator+(float4 a, float4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline float4 operator*(float4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }

// Indexed m[row][column]. A default-constructed matrix is all zeros, not the identity, so each
// builder either starts from Identity() or sets every element it needs, m[3][3] included.
struct float4x4 {
  float m[4][4] = {};

  static float4x4 Identity() {
    float4x4 r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
    return r;
  }
  float4 row(int i) const { return {m[i][0], m[i][1], m[i][2], m[i][3]}; }
  // Compares the bits, so 0.0f and -0.0f differ here while two identical NaN patterns are equal.
  bool operator==(const float4x4& o) const { return std::memcmp(m, o.m, sizeof m) == 0; }
};

// r[i][j] is row i of a dotted with column j of b; with row vectors, v x (a x b) applies a first
// and then b.
inline float4x4 Multiply(const float4x4& a, const float4x4& b) {
  float4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
  return r;
}
inline float4x4 operator*(const float4x4& a, const float4x4& b) { return Multiply(a, b); }

inline float4x4 Transpose(const float4x4& a) {
  float4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
  return r;
}

// v x M with v = (x, y, z, w).
inline float4 Transform(float4 v, const float4x4& a) {
  // Each output component is v dotted with one column, so the bottom row is added scaled by v.w: a
  // point (w = 1) is moved by a translation and a direction (w = 0) is not. Example: (1, 2, 3, 1)
  // through Translation(10, 0, 0) gives (11, 2, 3, 1).
  float4 r;
  r.x = v.x * a.m[0][0] + v.y * a.m[1][0] + v.z * a.m[2][0] + v.w * a.m[3][0];
  r.y = v.x * a.m[0][1] + v.y * a.m[1][1] + v.z * a.m[2][1] + v.w * a.m[3][1];
  r.z = v.x * a.m[0][2] + v.y * a.m[1][2] + v.z * a.m[2][2] + v.w * a.m[3][2];
  r.w = v.x * a.m[0][3] + v.y * a.m[1][3] + v.z * a.m[2][3] + v.w * a.m[3][3];
  return r;
}
// The resulting w is dropped without dividing, so through a projection this gives undivided clip
// coordinates.
inline float3 TransformPoint(float3 p, const float4x4& a) {
  float4 r = Transform({p.x, p.y, p.z, 1}, a);
  return {r.x, r.y, r.z};
}

// The largest difference between two elements; used for "changed by more than e" tests.
inline float MaxElementDifference(const float4x4& a, const float4x4& b) {
  float d = 0;
  // std::fmax returns the other argument when one is NaN, so an element whose difference is NaN
  // does not raise the result.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) d = std::fmax(d, std::fabs(a.m[i][j] - b.m[i][j]));
  return d;
}

inline float4x4 Translation(float x, float y, float z) {
  float4x4 r = float4x4::Identity();
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}
inline float4x4 Scaling(float x, float y, float z) {
  float4x4 r;
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  // Needed because the matrix starts as zeros; without it every transformed w would be 0.
  r.m[3][3] = 1;
  return r;
}
// Turns the YZ plane: at a = pi / 2, s = 1 and c = 0, so row 1 becomes (0, 0, 1, 0) and +Y goes to
// +Z.
inline float4x4 RotationX(float a) {
  float s = std::sin(a), c = std::cos(a);
  float4x4 r = float4x4::Identity();
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}
// The minus sign sits on m[0][2], the opposite place to RotationX and RotationZ: at a = pi / 2,
// row 0 becomes (0, 0, -1, 0), so +X goes to -Z.
inline float4x4 RotationY(float a) {
  float s = std::sin(a), c = std::cos(a);
  float4x4 r = float4x4::Identity();
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}
inline float4x4 RotationZ(float a) {
  float s = std::sin(a), c = std::cos(a);
  float4x4 r = float4x4::Identity();
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

// View looking from `eye` along `dir`, left-handed.
inline float4x4 LookToLH(float3 eye, float3 dir, float3 up) {
  // z is the forward axis, x = up cross z is the right axis, and y = z cross x recovers an up axis
  // at right angles to both. When dir is zero or parallel to up, the cross product is zero and
  // Normalize leaves x and y at zero.
  float3 z = Normalize(dir);
  float3 x = Normalize(Cross(up, z));
  float3 y = Cross(z, x);
  float4x4 r;
  r.m[0][0] = x.x; r.m[1][0] = x.y; r.m[2][0] = x.z;
  r.m[0][1] = y.x; r.m[1][1] = y.y; r.m[2][1] = y.z;
  r.m[0][2] = z.x; r.m[1][2] = z.y; r.m[2][2] = z.z;
  // The axes stand in the columns and the bottom row subtracts the eye's projection on each.
  // Example: eye (0, 0, -5) looking at the origin gives z = (0, 0, 1) and m[3][2] = 5, so the
  // origin lands at view (0, 0, 5).
  r.m[3][0] = -Dot(x, eye);
  r.m[3][1] = -Dot(y, eye);
  r.m[3][2] = -Dot(z, eye);
  r.m[3][3] = 1;
  return r;
}
inline float4x4 LookAtLH(float3 eye, float3 at, float3 up) { return LookToLH(eye, at - eye, up); }

// Perspective projection, vertical field of view in radians, depth 0 at near and 1 at far.
inline float4x4 PerspectiveFovLH(float fovY, float aspect, float nearZ, float farZ) {
  // h is cot(fovY / 2), the y scale; the x scale is h narrowed by the aspect ratio.
  float h = std::cos(0.5f * fovY) / std::sin(0.5f * fovY);
  // m[2][3] = 1 copies view z into w, and z' = range x (z - nearZ). At z = nearZ, z' = 0; at z =
  // farZ, z' = farZ = w, so z / w = 1. With near 1 and far 1000, range = 1000 / 999.
  float range = farZ / (farZ - nearZ);
  float4x4 r;
  r.m[0][0] = h / aspect;
  r.m[1][1] = h;
  r.m[2][2] = range;
  r.m[2][3] = 1;
  r.m[3][2] = -range * nearZ;
  return r;
}
// Centred on the view axis: x from -width / 2 to width / 2 maps to -1..1, and z' = (z - nearZ) /
// (farZ - nearZ). Example: width 720, near 10, far 2000 sends (360, -360, 10) to (1, -1, 0).
inline float4x4 OrthographicLH(float width, float height, float nearZ, float farZ) {
  float range = 1.0f / (farZ - nearZ);
  float4x4 r;
  r.m[0][0] = 2.0f / width;
  r.m[1][1] = 2.0f / height;
  r.m[2][2] = range;
  r.m[3][2] = -range * nearZ;
  r.m[3][3] = 1;
  return r;
}

// Quaternion (x, y, z, w) from pitch (about x), yaw (about y) and roll (about z), applied roll
// first, then pitch, then yaw.
inline float4 QuaternionRollPitchYaw(float pitch, float yaw, float roll) {
  float sp = std::sin(0.5f * pitch), cp = std::cos(0.5f * pitch);
  float sy = std::sin(0.5f * yaw), cy = std::cos(0.5f * yaw);
  float sr = std::sin(0.5f * roll), cr = std::cos(0.5f * roll);
  return {cr * sp * cy + sr * cp * sy, cr * cp * sy - sr * sp * cy, sr * cp * cy - cr * sp * sy,
          cr * cp * cy + sr * sp * sy};
}
inline float4x4 RotationQuaternion(float4 q) {
  // The diagonal terms 1 - 2(...) give a pure rotation only for a unit-length q; the translation
  // row and column keep the identity's values.
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  float4x4 r = float4x4::Identity();
  r.m[0][0] = 1 - 2 * (yy + zz);
  r.m[0][1] = 2 * (xy + wz);
  r.m[0][2] = 2 * (xz - wy);
  r.m[1][0] = 2 * (xy - wz);
  r.m[1][1] = 1 - 2 * (xx + zz);
  r.m[1][2] = 2 * (yz + wx);
  r.m[2][0] = 2 * (xz + wy);
  r.m[2][1] = 2 * (yz - wx);
  r.m[2][2] = 1 - 2 * (xx + yy);
  return r;
}

// General inverse by cofactors; the determinant is returned through `det` when asked. A
// singular matrix gives the zero matrix.
inline float4x4 Inverse(const float4x4& a, float* det = nullptr) {
  // inv holds the cofactors already transposed (the adjugate), stored row by row like m.
  const float* m = &a.m[0][0];
  float inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
           m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
            m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
           m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
           m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
            m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
           m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
            m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
            m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
           m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
            m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Expansion along the first row. Example: rotations and a translation times Scaling(1, 2, 3)
  // give a determinant of 1 x 2 x 3 = 6.
  float d = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (det != nullptr) *det = d;
  float4x4 r;
  // Only an exactly zero determinant is refused; a tiny nonzero one is still divided by and gives
  // very large elements. The zero-matrix case still reports d through det.
  if (d == 0) return r;
  float s = 1.0f / d;
  for (int i = 0; i < 16; ++i) (&r.m[0][0])[i] = inv[i] * s;
  return r;
}

inline constexpr float kPi = 3.1415927f;

}  // namespace xm
