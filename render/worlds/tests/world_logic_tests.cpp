#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "render/worlds/world_logic.h"

namespace {

// A draw source that counts up, so each field shows which draw it came from.
int g_next = 0;
int Counting() { return g_next++; }

DarkLight Orb(float x, float z, float vx, float vz) {
  DarkLight l{};
  l.x = x;
  l.z = z;
  l.y = 50;
  l.velocityX = vx;
  l.velocityZ = vz;
  return l;
}

}  // namespace

TEST(DarkLights, MadeInTriplesFromSixDrawsEach) {
  std::vector<DarkLight> lights(3);
  g_next = 0;
  DarkMakeLights(lights, Counting);
  ASSERT_EQ(lights.size(), 156u);
  EXPECT_EQ(g_next, 156 * 6);
  // Orb 0 takes draws 0..5: radius, z, y, x, velocity z, velocity x.
  const DarkLight& a = lights[0];
  EXPECT_EQ(a.radius, 50.0f);
  EXPECT_EQ(a.z, 1.0f);
  EXPECT_EQ(a.y, 26.0f);
  EXPECT_EQ(a.x, 3.0f);
  EXPECT_FLOAT_EQ(a.velocityZ, -2.6f);  // (4 % 60) / 10 - 3
  EXPECT_FLOAT_EQ(a.velocityX, -2.5f);
  EXPECT_EQ(a.velocityY, 0.0f);
  // Orb 130 takes draws 780..785.
  const DarkLight& b = lights[130];
  EXPECT_EQ(b.radius, 780 % 50 + 50.0f);
  EXPECT_EQ(b.x, 783 % 720 + 0.0f);
  const float colours[3][4] = {{0.2f, 0.5f, 1.0f, 1.5f}, {1.0f, 0.2f, 0.8f, 1.2f}, {1.0f, 1.0f, 0.3f, 1.8f}};
  for (int i : {0, 1, 2, 154}) {
    const float* c = colours[i % 3];
    EXPECT_EQ(lights[i].red, c[0]);
    EXPECT_EQ(lights[i].green, c[1]);
    EXPECT_EQ(lights[i].blue, c[2]);
    EXPECT_EQ(lights[i].intensity, c[3]);
  }
}

TEST(DarkLights, BounceOffTheFieldEdgesAtEightyPercent) {
  struct Case {
    DarkLight orb;
    bool alongX;
    float edge;
  };
  // Fast enough to cross the edge in one step whatever the flow field adds.
  const Case cases[] = {
      {Orb(0.2f, 300, -4.0f, 0), true, 0},
      {Orb(719.8f, 300, 4.0f, 0), true, 720},
      {Orb(300, 0.2f, 0, -4.0f), false, 0},
      {Orb(300, 719.8f, 0, 4.0f), false, 720},
  };
  for (const Case& c : cases) {
    std::vector<DarkLight> lights{c.orb};
    float time = 0;
    DarkStepLights(lights, time, 1.0f / 6.0f);
    const DarkLight& l = lights[0];
    EXPECT_EQ(c.alongX ? l.x : l.z, c.edge);
    // Back into the field at 80 % of the speed it hit the edge with (the step's flow and damping
    // change that speed by at most 8/6 and 1/12 of it).
    const float in = c.alongX ? c.orb.velocityX : c.orb.velocityZ;
    const float out = c.alongX ? l.velocityX : l.velocityZ;
    EXPECT_LT(in * out, 0.0f);
    EXPECT_NEAR(std::fabs(out), 0.8f * std::fabs(in) * (1 - 0.5f / 6), 0.8f * 8.0f / 6.0f);
  }
}

TEST(DarkLights, NeverFasterThanFiveAndTheHeightStays) {
  std::vector<DarkLight> lights;
  static uint32_t seed = 12345;
  DarkMakeLights(lights, [] { return static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16 & 0x7FFF); });
  lights.push_back(Orb(360, 360, 40.0f, -30.0f));
  float time = 0;
  for (int tick = 0; tick < 600; ++tick) {
    DarkStepLights(lights, time, 1.0f / 6.0f);
    for (const DarkLight& l : lights) {
      ASSERT_LE(std::hypot(l.velocityX, l.velocityZ), 5.0f + 1e-4f);
      ASSERT_GE(l.x, 0.0f);
      ASSERT_LE(l.x, 720.0f);
      ASSERT_GE(l.z, 0.0f);
      ASSERT_LE(l.z, 720.0f);
    }
  }
  EXPECT_NEAR(time, 100.0f, 1e-3);
  EXPECT_EQ(lights.back().y, 50.0f);
}

TEST(SkyRings, SpawnedAroundAnchorsOrNotAtAll) {
  std::mt19937 g(7);
  std::vector<SkyRing> rings(2);
  SkyMakeRings(rings, 4, {}, g);
  EXPECT_TRUE(rings.empty());  // no anchors: the rings of an earlier stage go too
  const std::vector<xm::float3> anchors = {{12, 24, 36}, {120, 30, 240}};
  SkyMakeRings(rings, 0, anchors, g);
  EXPECT_TRUE(rings.empty());  // fewer than five occluders make a count of 0
  SkyMakeRings(rings, 50, anchors, g);
  ASSERT_EQ(rings.size(), 50u);
  int onSecond = 0;
  for (const SkyRing& ring : rings) {
    const bool second = ring.anchor.x == 120;
    onSecond += second;
    const xm::float3 a = anchors[second];
    EXPECT_EQ(ring.position.x, a.x);
    EXPECT_EQ(ring.anchor.z, a.z);
    for (float d : {ring.target.x - a.x, ring.target.y - a.y, ring.target.z - a.z}) {
      EXPECT_GE(d, -10.0f);
      EXPECT_LT(d, 10.0f);
    }
    EXPECT_GE(ring.speed, 5.0f);
    EXPECT_LT(ring.speed, 15.0f);
    EXPECT_FALSE(ring.moving);
    EXPECT_EQ(ring.world.m[3][1], a.y);
  }
  EXPECT_GT(onSecond, 10);
  EXPECT_LT(onSecond, 40);
}

TEST(SkyRings, ArriveWaitFourToTenSecondsThenLeaveForAPointNearTheirAnchor) {
  std::mt19937 g(11);
  SkyRing ring;
  ring.anchor = ring.position = {100, 20, 100};
  ring.target = {100.5f, 20, 100};
  ring.speed = 10;
  ring.moving = true;
  std::vector<SkyRing> rings{ring};
  const xm::float3 eye{100, 200, -300};
  SkyStepRings(rings, 1.0f / 6.0f, 0.0f, eye, g);
  EXPECT_FALSE(rings[0].moving);  // within one unit: stops
  const float wait = rings[0].waitTime;
  EXPECT_GE(wait, 40.0f);
  EXPECT_LT(wait, 100.0f);
  // At 1/6 per tick the wait lasts 6 x wait ticks (4 to 10 seconds).
  int ticks = 0;
  while (!rings[0].moving && ticks < 1000) {
    SkyStepRings(rings, 1.0f / 6.0f, 0.0f, eye, g);
    ++ticks;
  }
  EXPECT_NEAR(ticks, wait * 6.0f, 1.0f);
  for (float d : {rings[0].target.x - 100, rings[0].target.y - 20, rings[0].target.z - 100}) {
    EXPECT_GE(d, -100.0f);
    EXPECT_LT(d, 100.0f);
  }
  // Travelling: a fixed share of the remaining way per tick (step x speed x 0.2).
  const xm::float3 before = rings[0].position, target = rings[0].target;
  SkyStepRings(rings, 1.0f / 6.0f, 0.0f, eye, g);
  const float share = 1.0f / 6.0f * 10 * 0.2f;
  EXPECT_NEAR(rings[0].position.x, before.x + (target.x - before.x) * share, 1e-3);
  // A step out of range counts as 1/60.
  rings[0].moving = false;
  rings[0].waitTime = 1.0f;
  SkyStepRings(rings, 3.0f, 0.0f, eye, g);
  EXPECT_NEAR(rings[0].waitTime, 1.0f - 1.0f / 60, 1e-6);
}

TEST(SkyRings, FaceTheCameraAndPulseBetweenFiveAndFifteen) {
  std::mt19937 g(3);
  SkyRing ring;
  ring.anchor = ring.position = {50, 30, 60};
  ring.speed = 10;
  ring.waitTime = 100;
  std::vector<SkyRing> rings{ring};
  const xm::float3 eye{50, 30, -40};  // straight along -z from the ring
  for (float clock : {0.0f, xm::kPi / 2, 3 * xm::kPi / 2}) {
    SkyStepRings(rings, 1.0f / 6.0f, clock, eye, g);
    const float s = 10 + 5 * std::sin(clock);
    const xm::float4x4& w = rings[0].world;
    // The quad's centre sits on the ring, its normal axis points at the camera, scaled by s.
    EXPECT_NEAR(w.m[3][0], 50, 1e-3);
    EXPECT_NEAR(w.m[3][2], 60, 1e-3);
    EXPECT_NEAR(w.m[2][2], -s, 1e-3);
    EXPECT_NEAR(w.m[0][0], -s, 1e-3);
  }
}
