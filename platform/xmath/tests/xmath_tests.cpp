#include "platform/xmath/xmath.h"

#include <gtest/gtest.h>

using namespace xm;

namespace {
void ExpectNear(float4 v, float4 want, float eps = 1e-5f) {
  EXPECT_NEAR(v.x, want.x, eps);
  EXPECT_NEAR(v.y, want.y, eps);
  EXPECT_NEAR(v.z, want.z, eps);
  EXPECT_NEAR(v.w, want.w, eps);
}
}  // namespace

TEST(XMath, RowVectorConventionAndRotationRows) {
  // RotationY has the rows (c, 0, -s, 0), (0, 1, 0, 0), (s, 0, c, 0), (0, 0, 0, 1).
  float4x4 r = RotationY(0.5f);
  EXPECT_FLOAT_EQ(r.m[0][2], -std::sin(0.5f));
  EXPECT_FLOAT_EQ(r.m[2][0], std::sin(0.5f));
  // world = scale x rotation x translation turns first, then moves.
  float4x4 w = Scaling(2, 2, 2) * RotationY(kPi / 2) * Translation(10, 0, 0);
  ExpectNear(Transform({1, 0, 0, 1}, w), {10, 0, -2, 1});
  // +X turned about Y by 90 degrees (left-handed) points to -Z; about X, +Y goes to +Z.
  ExpectNear(Transform({0, 1, 0, 0}, RotationX(kPi / 2)), {0, 0, 1, 0});
  ExpectNear(Transform({1, 0, 0, 0}, RotationZ(kPi / 2)), {0, 1, 0, 0});
}

TEST(XMath, ViewAndProjectionMapDepthZeroToOne) {
  float4x4 view = LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
  ExpectNear(Transform({0, 0, 0, 1}, view), {0, 0, 5, 1});
  float4x4 proj = PerspectiveFovLH(0.87266463f, 16.0f / 9.0f, 1.0f, 1000.0f);
  float4 nearP = Transform({0, 0, 1, 1}, proj);
  float4 farP = Transform({0, 0, 1000, 1}, proj);
  EXPECT_NEAR(nearP.z / nearP.w, 0.0f, 1e-6f);
  EXPECT_NEAR(farP.z / farP.w, 1.0f, 1e-6f);
  // y scale = cot(fov / 2), x scale = y scale / aspect
  EXPECT_NEAR(proj.m[1][1], 1.0f / std::tan(0.43633231f), 1e-5f);
  EXPECT_NEAR(proj.m[0][0], proj.m[1][1] / (16.0f / 9.0f), 1e-5f);

  float4x4 ortho = OrthographicLH(720, 720, 10, 2000);
  ExpectNear(Transform({360, -360, 10, 1}, ortho), {1, -1, 0, 1});
  ExpectNear(Transform({0, 0, 2000, 1}, ortho), {0, 0, 1, 1});
}

TEST(XMath, InverseAndQuaternion) {
  float4x4 m = RotationY(0.3f) * RotationX(-1.1f) * Translation(3, 4, 5) * Scaling(1, 2, 3);
  float det = 0;
  float4x4 i = Inverse(m, &det);
  EXPECT_NEAR(det, 6.0f, 1e-4f);
  EXPECT_LT(MaxElementDifference(m * i, float4x4::Identity()), 1e-5f);
  EXPECT_EQ(Inverse(float4x4{}), float4x4{});

  // Roll, then pitch, then yaw, as the Euler product.
  float4x4 q = RotationQuaternion(QuaternionRollPitchYaw(0.4f, -0.7f, 1.2f));
  float4x4 e = RotationZ(1.2f) * RotationX(0.4f) * RotationY(-0.7f);
  EXPECT_LT(MaxElementDifference(q, e), 1e-5f);
}
