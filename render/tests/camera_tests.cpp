// The orbit camera and its see-through test, on a renderer object without a device.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/dxsystem_dx11.h"
#include "render/orbit_camera.h"

namespace {

class Orbit : public ::testing::Test {
 protected:
  void SetUp() override {
    r = new dxsystem_dx11();
    r->cameraYaw = 1.0f;
    r->cameraPitch = -0.8f;
    r->zoomTarget = r->zoomCurrent = -150;
    r->dragOrigin = {100, 100};
  }
  void TearDown() override { delete r; }
  // One update with the cursor moved by (dx, dy) while the right button drags.
  void Drag(int dx, int dy) {
    r->rightDragActive = 1;
    UpdateOrbitCamera(*r, {r->dragOrigin.x + dx, r->dragOrigin.y + dy});
  }
  static OccluderBox Box(xm::float3 centre, xm::float3 half) {
    OccluderBox b;
    b.centre = {centre.x, centre.y, centre.z, 0};
    b.axis[0] = {1, 0, 0, 0};
    b.axis[1] = {0, 1, 0, 0};
    b.axis[2] = {0, 0, 1, 0};
    b.halfExtents = {half.x, half.y, half.z, 0};
    return b;
  }
  dxsystem_dx11* r = nullptr;
};

}  // namespace

TEST_F(Orbit, DraggingTurnsAndWrapsTheYaw) {
  Drag(10, 0);
  EXPECT_NEAR(r->cameraYaw, 0.94f, 1e-5);
  r->cameraYaw = 0.03f;
  Drag(10, 0);
  EXPECT_NEAR(r->cameraYaw, 6.27f, 1e-5);
  r->cameraYaw = 6.28f;
  Drag(-10, 0);
  EXPECT_NEAR(r->cameraYaw, 0.04f, 1e-5);  // wraps at 6.3, not at two pi
  r->rightDragActive = 0;
  UpdateOrbitCamera(*r, {500, 700});  // no drag: only the origin follows the cursor
  EXPECT_NEAR(r->cameraYaw, 0.04f, 1e-5);
  EXPECT_EQ(r->dragOrigin.x, 500);
  EXPECT_EQ(r->dragOrigin.y, 700);
}

TEST_F(Orbit, PitchJumpsAndClamps) {
  struct Case {
    float pitch;
    int dy;
    float expected;
  };
  const Case cases[] = {
      {-1.5f, -24, -0.29f},  // past -90 degrees on the test: the jump, then the clamp
      {-1.5f, -20, -1.44f},
      {-0.5f, 50, -0.65f},
      {-1.4f, 100, -1.5f},   // clamped below
      {-0.35f, -100, -0.29f},  // clamped above
  };
  for (const Case& c : cases) {
    r->cameraPitch = c.pitch;
    Drag(0, c.dy);
    EXPECT_NEAR(r->cameraPitch, c.expected, 1e-5) << c.pitch << " " << c.dy;
  }
}

TEST_F(Orbit, ZoomIsClampedAndTheEyeOrbitsThePlayer) {
  r->zoomTarget = -20;
  r->zoomCurrent = -500;
  UpdateOrbitCamera(*r, {0, 0});
  EXPECT_EQ(r->zoomTarget, -30.0f);
  EXPECT_EQ(r->zoomCurrent, -440.0f);
  r->cameraYaw = 0;
  r->cameraPitch = -0.5f;
  r->zoomCurrent = -100;
  r->playerX = 300;
  r->playerZ = 200;
  UpdateOrbitCamera(*r, {0, 0});
  EXPECT_NEAR(r->orbitEye.x, 300 - 100 * std::cos(0.5f), 1e-3);
  EXPECT_NEAR(r->orbitEye.y, 100 * std::sin(0.5f), 1e-3);  // the eye's height ignores the player's
  EXPECT_NEAR(r->orbitEye.z, 200, 1e-3);
}

TEST(SegmentBox, CutsMissesAndTouches) {
  const OccluderBox box = [] {
    OccluderBox b;
    b.centre = {0, 0, 0, 0};
    b.axis[0] = {1, 0, 0, 0};
    b.axis[1] = {0, 1, 0, 0};
    b.axis[2] = {0, 0, 1, 0};
    b.halfExtents = {1, 2, 3, 0};
    return b;
  }();
  struct Case {
    const char* what;
    Segment s;
    bool hits;
  };
  const Case cases[] = {
      {"through the middle", {{-5, 0, 0}, {5, 0, 0}}, true},
      {"starting inside", {{0.5f, 0.5f, 0.5f}, {9, 9, 9}}, true},
      {"touching a face", {{1, -5, 0}, {1, 5, 0}}, true},
      {"parallel outside", {{1.5f, -5, 0}, {1.5f, 5, 0}}, false},
      {"ending before the box", {{-9, 0, 0}, {-1.5f, 0, 0}}, false},
      {"passing a corner diagonally", {{2.5f, 0, 0}, {0, 4.5f, 0}}, false},
      {"along an axis through the box", {{0, 0, -9}, {0, 0, 9}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(SegmentHitsBox(c.s, box), c.hits) << c.what;

  OccluderBox empty = box;  // a model without vertices
  empty.halfExtents = {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), 0};
  EXPECT_FALSE(SegmentHitsBox({{-5, 0, 0}, {5, 0, 0}}, empty));
}

TEST_F(Orbit, OccludersBetweenTheEyeAndThePlayerAreFlagged) {
  r->cameraYaw = 0;  // the eye lies toward -x, high above
  r->playerX = 300;
  r->playerZ = 300;
  r->occluderHidesPlayer[0] = 7;
  UpdateOrbitCamera(*r, {0, 0});
  EXPECT_EQ(r->occluderHidesPlayer[0], 7);  // no box registered: nothing written

  r->occluderBoxes[0] = Box({300 - 12, 24, 300}, {6, 18, 6});  // a tall block in front
  r->occluderBoxes[1] = Box({300 + 24, 12, 300}, {6, 6, 6});   // a wall behind the player
  r->occluderBoxes[2] = Box({310, 20, 300}, {1, 1, 1});        // holds a sample point
  r->occluderBoxes[3] = Box({300, 20, 300}, {-std::numeric_limits<float>::infinity(), 0, 0});
  r->occluderHidesPlayer[4] = 5;
  r->occluderBoxCount = 4;
  UpdateOrbitCamera(*r, {0, 0});
  EXPECT_EQ(r->occluderHidesPlayer[0], 1);
  EXPECT_EQ(r->occluderHidesPlayer[1], 0);
  EXPECT_EQ(r->occluderHidesPlayer[2], 1);
  EXPECT_EQ(r->occluderHidesPlayer[3], 0);
  EXPECT_EQ(r->occluderHidesPlayer[4], 5);  // beyond the registered boxes: untouched
}
