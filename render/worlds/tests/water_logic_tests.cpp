// The water worlds' CPU side: grid, ground mask, floor edges, curtains, drops, ripples and dust.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "formats/stage_file.h"
#include "platform/sys/crand.h"
#include "render/worlds/water_logic.h"

namespace {

std::unique_ptr<StageImage> EmptyStage() {
  auto s = std::make_unique<StageImage>();
  std::memset(s.get(), 0, sizeof(StageImage));
  return s;
}

float Draw01() { return static_cast<float>(CRand()) / 32767.0f; }

TEST(WaterGrid, CoversTheStageWithOneGridOf15000Indices) {
  std::vector<GridVertex> v;
  std::vector<uint32_t> i;
  BuildWaterGrid(v, i);
  ASSERT_EQ(v.size(), 51u * 51u);
  ASSERT_EQ(i.size(), static_cast<size_t>(kWaterGridIndexCount));
  EXPECT_EQ(v.front().position.x, -720.0f);
  EXPECT_EQ(v.front().position.z, -720.0f);
  EXPECT_EQ(v.front().texcoord.x, 0.0f);
  EXPECT_EQ(v.back().position.x, 720.0f);
  EXPECT_EQ(v.back().position.z, 720.0f);
  EXPECT_EQ(v.back().texcoord.y, 1.0f);
  EXPECT_EQ(v[50].position.x, 720.0f);  // a row runs along x
  EXPECT_EQ(v[50].position.z, -720.0f);
  EXPECT_EQ(v[7].normal.y, 1.0f);
  const std::vector<uint32_t> firstQuad(i.begin(), i.begin() + 6);
  EXPECT_EQ(firstQuad, (std::vector<uint32_t>{0, 51, 1, 51, 52, 1}));
  EXPECT_EQ(i.back(), 49u * 51u + 49u + 1u);
}

TEST(GroundMask, MarksPlainFloorWithoutWall) {
  auto s = EmptyStage();
  // Floor codes 0 to 18 along x in row z = 0; the same under a wall in row z = 1.
  for (int code = 0; code <= 18; ++code) {
    s->floor[code][0] = static_cast<int8_t>(code);
    s->floor[code][1] = static_cast<int8_t>(code);
    s->wall[code][1] = 1;
  }
  // Wall codes on plain floor in row z = 2: only "no wall" keeps the mask.
  for (int wall = 0; wall <= 17; ++wall) {
    s->floor[wall][2] = 1;
    s->wall[wall][2] = static_cast<int8_t>(wall);
  }
  uint8_t mask[kGroundMaskSide * kGroundMaskSide];
  BuildGroundMask(*s, mask);
  for (int code = 0; code <= 18; ++code) {
    const bool water = code == 1 || code == 2 || code == 9 || (code >= 11 && code <= 15) || code == 17;
    EXPECT_EQ(mask[code], water ? 255 : 0) << "floor " << code;
    EXPECT_EQ(mask[kGroundMaskSide + code], 0) << "floor " << code << " under a wall";
  }
  for (int wall = 0; wall <= 17; ++wall) {
    const bool kept = wall % 10 == 0 || (wall >= 4 && wall <= 8);
    EXPECT_EQ(mask[2 * kGroundMaskSide + wall], kept ? 255 : 0) << "wall " << wall;
  }
}

TEST(FloorEdges, OpenSidesInOrder) {
  auto s = EmptyStage();
  std::vector<FloorEdge> edges;
  ScanFloorEdges(*s, edges);
  EXPECT_TRUE(edges.empty());

  s->floor[10][20] = 1;  // alone: four edges, +z, -z, -x, +x
  s->floor[0][0] = 3;    // on the border
  s->floor[0][1] = 1;    // its +z neighbour
  s->floor[1][0] = 10;   // code 10 is no floor
  ScanFloorEdges(*s, edges);
  ASSERT_EQ(edges.size(), 4u + 3u + 3u);
  // (0, 0): -z and -x on the border, +x towards the code-10 cell; (0, 1) follows it.
  EXPECT_EQ(edges[0].normal.z, -1.0f);
  EXPECT_EQ(edges[0].midpoint.z, -6.0f);
  EXPECT_EQ(edges[1].normal.x, -1.0f);
  EXPECT_EQ(edges[1].midpoint.x, -6.0f);
  EXPECT_EQ(edges[2].normal.x, 1.0f);
  EXPECT_EQ(edges[2].midpoint.x, 6.0f);
  EXPECT_EQ(edges[3].normal.z, 1.0f);  // (0, 1): +z first
  EXPECT_EQ(edges[3].midpoint.z, 18.0f);
  const FloorEdge* lone = &edges[6];
  const float expected[4][4] = {{120, 246, 0, 1}, {120, 234, 0, -1}, {114, 240, -1, 0}, {126, 240, 1, 0}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(lone[k].midpoint.x, expected[k][0]) << k;
    EXPECT_EQ(lone[k].midpoint.z, expected[k][1]) << k;
    EXPECT_EQ(lone[k].normal.x, expected[k][2]) << k;
    EXPECT_EQ(lone[k].normal.z, expected[k][3]) << k;
    EXPECT_EQ(lone[k].midpoint.y, 0.0f);
    EXPECT_EQ(lone[k].width, 12.0f);
  }
  s->floor[59][59] = 1;
  ScanFloorEdges(*s, edges);
  EXPECT_EQ(edges.back().midpoint.x, 714.0f);  // the +x border side of the last cell
}

TEST(Waterfalls, HangSixtyUnitsAlongTheEdge) {
  GridVertex v[4];
  uint32_t idx[6];
  WaterfallQuad(12, v, idx);
  EXPECT_EQ(v[3].position.y, -60.0f);
  EXPECT_EQ(v[1].texcoord.x, 1.0f);
  EXPECT_EQ(idx[4], 3u);
  // An edge facing +x: the curtain spans z around the midpoint and lies on its plane x.
  const FloorEdge e{{126, 0, 240}, {1, 0, 0}};
  const xm::float4x4 world = WaterfallWorld(e);
  const xm::float3 left = xm::TransformPoint(v[0].position, world);
  const xm::float3 bottom = xm::TransformPoint(v[3].position, world);
  EXPECT_NEAR(left.x, 126.0f, 1e-4f);
  EXPECT_NEAR(std::abs(left.z - 240.0f), 6.0f, 1e-4f);
  EXPECT_NEAR(bottom.y, -60.0f, 1e-4f);
  EXPECT_NEAR(bottom.x, 126.0f, 1e-4f);
}

TEST(Droplets, SpawnUnderAnchorsFallAndExpire) {
  std::vector<Droplet> drops;
  UpdateDroplets(drops, 2048, 0.166666f, {});
  EXPECT_TRUE(drops.empty());  // no anchors, no drops

  const std::vector<xm::float3> anchors{{12, 24, 36}, {48, 36, 60}};
  CSrand(7);
  const int pick = CRand() % 2;
  const float dz = (static_cast<float>(CRand() % 1000) / 1000.0f - 0.5f) * 12.0f;
  const float dx = (static_cast<float>(CRand() % 1000) / 1000.0f - 0.5f) * 12.0f;
  CSrand(7);
  UpdateDroplets(drops, 2048, 0.0f, anchors);
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_FLOAT_EQ(drops[0].position.z, anchors[pick].z + dz);  // the z offset draws first
  EXPECT_FLOAT_EQ(drops[0].position.x, anchors[pick].x + dx);
  EXPECT_FLOAT_EQ(drops[0].position.y, anchors[pick].y - 6.0f);
  EXPECT_EQ(drops[0].life, 4.0f);

  // Three-tick steps: life 4.0 lasts eight of them; a high drop is not yet below -100.
  std::vector<Droplet> one{{{0, 500, 0}, {0, 0, 0}, 4.0f, 0}};
  int calls = 0;
  while (!one.empty() && calls < 20) {
    UpdateDroplets(one, 2048, 3 * 0.166666f, {});
    ++calls;
  }
  EXPECT_EQ(calls, 9);
  // A low drop leaves as soon as it is below -100.
  std::vector<Droplet> low{{{0, -99, 0}, {0, 0, 0}, 4.0f, 0}, {{0, 50, 0}, {0, 0, 0}, 4.0f, 0}};
  UpdateDroplets(low, 2048, 0.5f, {});
  ASSERT_EQ(low.size(), 1u);
  EXPECT_GT(low[0].position.y, 40.0f);  // the last one moved into the freed place and was moved too
  EXPECT_FLOAT_EQ(low[0].velocity.y, -4.9f);

  std::vector<Droplet> full(2048, Droplet{{0, 0, 0}, {0, 0, 0}, 100.0f, 0});
  UpdateDroplets(full, 2048, 0.1f, anchors);
  EXPECT_EQ(full.size(), 2048u);  // at the cap none spawn
}

TEST(Ripples, SlotsDropsAndFootsteps) {
  Ripple ripples[kRippleCount];
  for (int k = 0; k < kRippleCount; ++k) EXPECT_EQ(AcquireRipple(ripples, 1, 2, 1.0f), k);
  EXPECT_EQ(AcquireRipple(ripples, 1, 2, 1.0f), -1);
  RainTimers timers;
  UpdateRipples(ripples, timers, {}, {0, 0, 0}, 2.01f, false);
  for (const Ripple& r : ripples) EXPECT_EQ(r.active, 0);  // past 2.0 they are free again

  // No puddles: no drops, no rings, the drop timer keeps falling.
  timers = {0.1f, 0};
  UpdateRipples(ripples, timers, {}, {0, 0, 0}, 0.5f, true);
  EXPECT_FLOAT_EQ(timers.dripTimer, -0.4f);
  EXPECT_FLOAT_EQ(timers.stepRippleTimer, -0.5f);
  for (const Ripple& r : ripples) EXPECT_EQ(r.active, 0);

  // A drop picked next to the player makes no ring, but the timer is reset.
  const std::vector<xm::float3> cells{{12, 0, 12}};
  CSrand(3);
  const float next = Draw01() * 4 + 2;
  CSrand(3);
  timers = {0.01f, 1.0f};
  UpdateRipples(ripples, timers, cells, {13, 12, 12}, 0.05f, false);
  EXPECT_FLOAT_EQ(timers.dripTimer, next);
  EXPECT_EQ(ripples[0].active, 0);
  // Away from the player it opens ring 0 at the cell with strength 1.
  timers = {0.01f, 1.0f};
  UpdateRipples(ripples, timers, cells, {100, 12, 100}, 0.05f, false);
  EXPECT_EQ(ripples[0].active, 1);
  EXPECT_EQ(ripples[0].centreX, 12.0f);
  EXPECT_EQ(ripples[0].strength, 1.0f);

  // Footsteps: far from every puddle nothing happens and the test repeats; near one a ring
  // opens under the player and the timer is 0.3.
  timers = {100, 0};
  UpdateRipples(ripples, timers, cells, {60, 12, 60}, 0.05f, true);
  EXPECT_FLOAT_EQ(timers.stepRippleTimer, -0.05f);
  EXPECT_EQ(ripples[1].active, 0);
  UpdateRipples(ripples, timers, cells, {15, 12, 14}, 0.05f, true);
  EXPECT_FLOAT_EQ(timers.stepRippleTimer, 0.3f);
  EXPECT_EQ(ripples[1].active, 1);
  EXPECT_EQ(ripples[1].centreX, 15.0f);
  EXPECT_EQ(ripples[1].strength, 1.5f);
}

TEST(RuinsParticles, RespawnAndDrift) {
  std::vector<RuinsParticle> p(kRuinsParticleCount);
  for (RuinsParticle& q : p) q.age = -1;
  CSrand(11);
  const float lifetime = Draw01() * 7 + 8, phase = Draw01() * 5;
  const uint32_t type = CRand() % 3 == 0 ? 1 : 0;
  const float b = Draw01(), c = Draw01(), d = Draw01();
  CSrand(11);
  RespawnRuinsParticles(p, 0.1f);
  for (const RuinsParticle& q : p) ASSERT_EQ(q.age, 0.0f);  // every one respawned
  EXPECT_FLOAT_EQ(p[0].lifetime, lifetime);
  EXPECT_FLOAT_EQ(p[0].phase, phase);
  EXPECT_EQ(p[0].type, type);
  EXPECT_FLOAT_EQ(p[0].position.x, (b - 0.5f) * 720 + 360);
  EXPECT_FLOAT_EQ(p[0].position.y, type == 1 ? 124.0f : (c - 0.5f) * 200 + 24);
  EXPECT_FLOAT_EQ(p[0].position.z, (d - 0.5f) * 720 + 360);
  EXPECT_EQ(p[0].size, 0.08f);

  // Debris respawns once at or below 0; dust below 0 only by age.
  std::vector<RuinsParticle> two(2);
  two[0] = {{5, 0.01f, 5}, {0, -0.3f, 0}, 1, 10, 0.08f, 0, 1, 0};
  two[1] = {{5, -50, 5}, {0, 0, 0}, 1, 10, 0.08f, 0, 0, 0};
  RespawnRuinsParticles(two, 0.1f);
  EXPECT_FLOAT_EQ(two[0].velocity.y, -0.4f);
  EXPECT_LT(two[0].position.y, 0.0f);
  EXPECT_FLOAT_EQ(two[1].age, 1.1f);
  EXPECT_FLOAT_EQ(two[1].velocity.y, std::cos(2.5f) * 0.2f * 0.1f * 0.99f);
  RespawnRuinsParticles(two, 0.1f);
  EXPECT_EQ(two[0].age, 0.0f);
  EXPECT_FLOAT_EQ(two[1].age, 1.2f);
}

TEST(PuddleCells, FloorAboveZero) {
  auto s = EmptyStage();
  s->floor[2][3] = 1;
  s->floor[4][1] = -3;
  s->floor[5][5] = 10;
  std::vector<xm::float3> cells;
  CollectPuddleCells(*s, cells);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].x, 24.0f);
  EXPECT_EQ(cells[0].z, 36.0f);
  EXPECT_EQ(cells[1].x, 60.0f);
}

}  // namespace
