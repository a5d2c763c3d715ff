/*
 * Tests the Scrap world's sparks and its draws. The first tests drive UpdateSparks directly:
 * spawning from anchors, ageing and removal, and the ranges of spawned values. They reseed CSrand
 * so the test can replay the same CRand draws the function consumes. CameraAxesOf is checked
 * against a simple view. The fixture tests then run on the recording renderer and check the
 * world's init resources, the particle draw and how often object constants are uploaded.
 */
#include <gtest/gtest.h>

#include "platform/sys/crand.h"
#include "render/draw_lists.h"
#include "render/effect_constants.h"
#include "render/shader_manager.h"
#include "render/tests/recording_renderer.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "render/worlds/scrap_sparks.h"

namespace {

// About one sixth of a second, the tick length the spawn and range tests pass in.
constexpr float kStep = 0.166666f;

// Only lifetime, position and velocity are set; age, size and colour keep Spark's defaults.
Spark MakeSpark(float lifetime, xm::float3 position, xm::float3 velocity) {
  Spark s;
  s.lifetime = lifetime;
  s.position = position;
  s.velocity = velocity;
  return s;
}

}  // namespace

TEST(ScrapSparks, SpawnDrawsInOrderOverTheAnchors) {
  const std::vector<xm::float3> anchors = {{12, 0, 24}, {36, 12, 48}, {60, -5, 72}};
  // Record the next 36 draws of seed 7, then reseed so UpdateSparks consumes exactly this
  // sequence.
  CSrand(7);
  int draws[36];
  for (int& d : draws) d = CRand();
  CSrand(7);
  std::vector<Spark> sparks;
  float timer = 0;
  // One tick from a zero timer spawns five sparks and leaves the timer at 0.
  UpdateSparks(sparks, timer, 5000, anchors, kStep);
  ASSERT_EQ(sparks.size(), 5u);
  EXPECT_EQ(timer, 0.0f);
  // Maps a draw to the 0 to 1 range.
  auto R = [&](int i) { return draws[i] / 32767.0f; };
  for (int k = 0; k < 5; ++k) {
    // Each spark takes seven consecutive draws in this order: anchor, velocity x, y, z, lifetime,
    // size, green.
    const int* d = draws + k * 7;
    const Spark& s = sparks[k];
    // The anchor is the first draw modulo the anchor count. The spawn height is always 12.1,
    // whatever the anchor's y.
    const xm::float3 a = anchors[d[0] % 3];
    const int i = k * 7;
    EXPECT_EQ(s.position.x, a.x);
    EXPECT_EQ(s.position.y, 12.1f);
    EXPECT_EQ(s.position.z, a.z);
    EXPECT_FLOAT_EQ(s.velocity.x, (R(i + 1) - 0.5f) * 5);
    EXPECT_FLOAT_EQ(s.velocity.y, R(i + 2) * 15 + 8);
    EXPECT_FLOAT_EQ(s.velocity.z, (R(i + 3) - 0.5f) * 5);
    EXPECT_FLOAT_EQ(s.lifetime, R(i + 4) * 1.8f + 0.8f);
    EXPECT_FLOAT_EQ(s.size, R(i + 5) * 3 + 2);
    EXPECT_FLOAT_EQ(s.colour.y, R(i + 6) * 0.5f + 0.5f);
    EXPECT_EQ(s.colour.x, 1.0f);
    EXPECT_EQ(s.colour.w, 1.0f);
    EXPECT_EQ(s.age, 0.0f);
  }
  // Five sparks at seven draws each use draws 0 to 34, so the next draw must be the 36th.
  EXPECT_EQ(CRand(), draws[35]);  // seven draws per spark, no more
}

// Both cases are checked: no anchors with room for 5000, and one anchor with capacity 0. Neither
// may spawn or even consume a draw.
TEST(ScrapSparks, NoAnchorsOrAFullListSpawnsNothingAndDrawsNoNumber) {
  CSrand(3);
  const int next = CRand();
  std::vector<Spark> sparks;
  float timer = 0;
  for (const auto& [anchors, capacity] :
       std::vector<std::pair<std::vector<xm::float3>, int32_t>>{{{}, 5000}, {{{0, 0, 0}}, 0}}) {
    // Reseed each case so the single comparison draw is the first of seed 3.
    CSrand(3);
    UpdateSparks(sparks, timer, capacity, anchors, kStep);
    EXPECT_TRUE(sparks.empty());
    EXPECT_EQ(CRand(), next);
  }
}

TEST(ScrapSparks, AgeingRemovesExpiredSparksKeepingTheOrderAndTheRestFall) {
  std::vector<Spark> sparks = {MakeSpark(1.0f, {0, 12, 0}, {1, 10, 0}), MakeSpark(0.1f, {5, 12, 5}, {0, 0, 0}),
                               MakeSpark(2.0f, {9, 12, 9}, {0, 0, 2})};
  sparks[2].age = 1.0f;
  sparks[2].lifetime = 3.0f;
  float timer = 0;
  // With a step of 0.5 and no anchors, position moves by the old velocity: 12 + 10 × 0.5 = 17.
  // Only then does gravity take 9.8 × 0.5 = 4.9 from velocity y. The 0.1-second spark expires, and
  // the third keeps its place with z = 9 + 2 × 0.5.
  UpdateSparks(sparks, timer, 5000, {}, 0.5f);
  ASSERT_EQ(sparks.size(), 2u);
  EXPECT_FLOAT_EQ(sparks[0].position.x, 0.5f);
  EXPECT_FLOAT_EQ(sparks[0].position.y, 17.0f);
  EXPECT_FLOAT_EQ(sparks[0].velocity.y, 10.0f - 4.9f);
  EXPECT_FLOAT_EQ(sparks[1].position.z, 10.0f);
  EXPECT_FLOAT_EQ(sparks[1].age, 1.5f);
  // Past the lifetime, the next tick removes it.
  UpdateSparks(sparks, timer, 5000, {}, 0.6f);
  // The first spark reaches age 0.5 + 0.6 = 1.1, past its lifetime of 1.0. The last one is at 2.1
  // of 3.
  ASSERT_EQ(sparks.size(), 1u);
  EXPECT_FLOAT_EQ(sparks[0].age, 2.1f);
}

TEST(ScrapSparks, SpawnedSparksStayInTheirRanges) {
  CSrand(11);
  std::vector<Spark> sparks;
  float timer = 0;
  UpdateSparks(sparks, timer, 5000, {{0, 0, 0}}, kStep);
  for (int t = 0; t < 200; ++t) {
    for (const Spark& s : sparks) {
      // Only sparks spawned on this tick still have age 0.
      if (s.age != 0) continue;
      EXPECT_GE(s.lifetime, 0.8f);
      EXPECT_LE(s.lifetime, 2.6f);
      EXPECT_GE(s.size, 2.0f);
      EXPECT_LE(s.size, 5.0f);
    }
    UpdateSparks(sparks, timer, 5000, {{0, 0, 0}}, kStep);
  }
  // Each tick makes five, each lives at most 2.6 / step ticks.
  EXPECT_LE(sparks.size(), 5u * 17u);
  // A spark lives at least 0.8 / 0.1667 ≈ 4.8 ticks, so the spawns of at least four ticks remain.
  EXPECT_GE(sparks.size(), 5u * 4u);
}

TEST(ScrapSparks, CameraAxes) {
  // An eye on the negative z axis looking at the origin with y up, so right should be +x and up
  // +y.
  const xm::float4x4 view = xm::LookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
  xm::float4 right, up;
  CameraAxesOf(view, right, up);
  EXPECT_NEAR(right.x, 1, 1e-6);
  EXPECT_NEAR(up.y, 1, 1e-6);
}

// The Scrap world's draws on the recording backend.
class ScrapDraws : public RecordingRenderer {};

TEST_F(ScrapDraws, InitMakesTheBlocksAndTheUnitDraws) {
  EXPECT_EQ(r->worldUnitDraws[2], 1);
  EXPECT_NE(r->scrap.scrapNoiseView, nullptr);
  EXPECT_NE(r->scrap.sparkView, nullptr);
  EXPECT_EQ(r->scrap.sparks.capacity(), 5000u);
  // 320 bytes of vertex buffer for each of the 5000 spark slots.
  EXPECT_EQ(r->scrap.sparkVertexBuffer->desc().byteWidth, 5000u * 320u);
  // The occlusion target is the whole-number quarter of the back buffer (64 x 36 -> 16 x 9),
  // the edge glow target its full size.
  auto size = [](gpu::ShaderResourceView* v) {
    auto* t = static_cast<gpu::Texture2D*>(v->resource());
    return std::make_pair(t->width(), t->height());
  };
  EXPECT_EQ(size(r->postProcess.occlusionView), std::make_pair(16u, 9u));
  EXPECT_EQ(size(r->postProcess.edgeGlowView), std::make_pair(64u, 36u));
}

TEST_F(ScrapDraws, ParticlesDrawOnePointPerSparkAndNothingWithoutSparks) {
  rec->calls.clear();
  ScrapDrawParticles(*r);
  EXPECT_TRUE(rec->calls.empty());
  // Seven default sparks give one draw of seven points, with a geometry shader bound.
  r->scrap.sparks.assign(7, Spark{});
  ScrapDrawParticles(*r);
  auto draws = rec->Of(gpu::RecordedCall::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->draw.count, 7u);
  EXPECT_EQ(draws[0]->topology, gpu::Topology::PointList);
  EXPECT_NE(draws[0]->shaders[static_cast<int>(gpu::Stage::Geometry)], nullptr);
}

TEST_F(ScrapDraws, ObjectConstantsAreRewrittenOnlyWhenTheMatrixChanges) {
  // The two-mesh model lands on handle 11, the first that is no character's.
  for (int k = 0; k <= 10; ++k) AddModel(1);  // handles 0 to 10 are characters
  const int twoMeshes = AddModel(2);
  r->stageWorld = 2;
  r->orbitEye = {0, 100, -100};
  r->playerX = 0;
  r->playerZ = 0;
  SubmitModel(twoMeshes, 0, 0, 12, 0, SUBMIT_DRAW, 0, 0, 0);
  SubmitModel(twoMeshes, 0, 12, 12, 0, SUBMIT_DRAW, 0, 0, 0);
  // Two submits of a two-mesh model give four main-list entries.
  ASSERT_EQ(r->mainCount, 4);
  rec->calls.clear();
  ScrapDrawObjects(*r);
  int uploads = 0;
  for (const gpu::RecordedCall* c : rec->Of(gpu::RecordedCall::Upload))
    uploads += c->target == g_shaderManager.slot(EFFECT_SCRAP_OBJECT).constantBuffer;
  // Four draws but only two uploads, one for each distinct model matrix.
  EXPECT_EQ(uploads, 2);
  EXPECT_EQ(rec->Of(gpu::RecordedCall::Draw).size(), 4u);
}
