/*
 * Tests the snow world. Snowflakes are spawned from an mt19937 and respawn once past their
 * lifetime. The light direction turns about the vertical. Footsteps change the snow cover and lay
 * prints, and the simulation constants are capped at 64 prints. On the recording renderer, further
 * tests check init and the normal map update, the height map copies that alternate on each
 * footstep update, the snowfall draw, and the tessellation factor under the renderer's cap.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "formats/stage_file.h"
#include "render/draw_lists.h"
#include "render/effect_constants.h"
#include "render/shader_manager.h"
#include "render/tests/recording_renderer.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "render/worlds/snow.h"
#include "render/worlds/snow_logic.h"

TEST(SnowFlakes, SpawnDrawsInTheFixedOrderAroundTheCentre) {
  // Same seed, so b replays the draws a gives SnowSpawnParticle.
  std::mt19937 a(99), b(99);
  SnowParticle p;
  p.age = 5;
  p.velocity = {1, 2, 3};
  SnowSpawnParticle(a, p, {100, 10, -20});
  float u[6];
  // Each uniform value takes the top 24 bits of a draw divided by 2^24, giving the range 0 to 1.
  for (float& x : u) x = static_cast<float>(b() >> 8) / 16777216.0f;
  // The test expects a lifetime from 8 to 15, positions within ±50 of the centre, a square size
  // from 0.8 to 2.4 and turbulence from 0.3 to 3.5.
  EXPECT_FLOAT_EQ(p.lifetime, u[0] * 7 + 8);
  EXPECT_FLOAT_EQ(p.position.x, u[1] * 100 - 50 + 100);
  EXPECT_FLOAT_EQ(p.position.y, u[2] * 100 - 50 + 10);
  EXPECT_FLOAT_EQ(p.position.z, u[3] * 100 - 50 - 20);
  EXPECT_FLOAT_EQ(p.size.x, u[4] * 1.6f + 0.8f);
  EXPECT_EQ(p.size.y, p.size.x);
  EXPECT_FLOAT_EQ(p.turbulence, u[5] * 3.2f + 0.3f);
  EXPECT_EQ(p.startPosition.x, p.position.x);
  // Spawning resets age and vertical velocity, and the start position copies the new position.
  EXPECT_EQ(p.age, 0.0f);
  EXPECT_EQ(p.velocity.y, 0.0f);
  EXPECT_EQ(p.colour.w, 1.0f);
  EXPECT_EQ(a(), b());  // six draws, no more
}

TEST(SnowFlakes, AFlakePastItsLifetimeRespawnsAroundTheNewCentre) {
  std::mt19937 rng(5);
  std::vector<SnowParticle> flakes(2);
  for (SnowParticle& p : flakes) SnowSpawnParticle(rng, p, {0, 10, 0});
  // Put the first flake 0.1 short of its lifetime so an ageing step of 0.2 carries it past.
  flakes[0].age = flakes[0].lifetime - 0.1f;
  AgeSnowParticles(flakes, rng, 0.2f, {500, 60, 500});
  EXPECT_EQ(flakes[0].age, 0.0f);
  EXPECT_NEAR(flakes[0].position.x, 500, 50);
  EXPECT_NEAR(flakes[0].position.y, 60, 50);
  // The other flake only ages, so it stays near its old centre at the origin.
  EXPECT_FLOAT_EQ(flakes[1].age, 0.2f);
  EXPECT_NEAR(flakes[1].position.x, 0, 50);
}

TEST(SnowFlakes, TheLightTurnsAboutTheVertical) {
  const xm::float4 at0 = SnowLightDirection(0);
  EXPECT_FLOAT_EQ(at0.x, 0.577f);
  EXPECT_FLOAT_EQ(at0.z, 0.577f);
  // At a rate of 0.05 radians per unit, π/2 / 0.05 ≈ 31.4 is a quarter turn. x stays 0.577, z
  // flips to −0.577 and y is unchanged.
  const xm::float4 quarter = SnowLightDirection(3.14159265f / 2 / 0.05f);
  EXPECT_NEAR(quarter.x, 0.577f, 1e-4);
  EXPECT_NEAR(quarter.z, -0.577f, 1e-4);
  EXPECT_FLOAT_EQ(quarter.y, -0.577f);
}

TEST(SnowFootsteps, CoverGrowsStandingAndFallsWalking) {
  constexpr float kStep = 0.16666667f;
  SnowSystemBlock s;
  s.lastFootPosition = {100, 12, 100};
  xm::float4 print;
  // Standing: up by 0.05 x step per update, never past 1.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(AdvanceFootsteps(s, kStep, {100, 12, 100}, print), 0);
  // Two standing updates give 2 × 0.05 × 0.1667 ≈ 0.0167 cover and lay no print.
  EXPECT_FLOAT_EQ(s.snowCover, 2 * 0.05f * kStep);
  for (int i = 0; i < 200; ++i) AdvanceFootsteps(s, kStep, {100, 12, 100}, print);
  EXPECT_EQ(s.snowCover, 1.0f);
  // Walking: down by 0.3 x step, never below 0; a zero step counts as standing.
  AdvanceFootsteps(s, kStep, {101, 12, 100}, print);
  // One unit of movement takes cover from 1 to 1 − 0.3 × 0.1667 ≈ 0.95.
  EXPECT_FLOAT_EQ(s.snowCover, 1.0f - 0.3f * kStep);
  for (int i = 0; i < 40; ++i) AdvanceFootsteps(s, kStep, {101.0f + i, 12, 100}, print);
  EXPECT_EQ(s.snowCover, 0.0f);
  // A zero step adds 0.05 × 0, so a far jump leaves the cover at 0.
  AdvanceFootsteps(s, 0, {500, 12, 500}, print);
  EXPECT_FLOAT_EQ(s.snowCover, 0.0f);
}

TEST(SnowFootsteps, PrintsComeAfterMoreThanTwoUnitsOnAlternateFeet) {
  SnowSystemBlock s;
  // With the left foot next, the first print has side −1 and the sides then alternate.
  s.nextFootLeft = true;
  s.lastFootPosition = {0, 12, 0};
  xm::float4 print;
  // 1.5 units a call: 1.5, 3.0 (print), 1.5, 3.0 (print); exactly 2 makes none.
  const struct {
    float x;
    int laid;
    float side;
  } steps[] = {{1.5f, 0, 0}, {3.0f, 1, -1}, {4.5f, 0, 0}, {6.0f, 1, 1}, {8.0f, 0, 0}, {8.5f, 1, -1}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.x);
    ASSERT_EQ(AdvanceFootsteps(s, 0.16666667f, {step.x, 12, 0}, print), step.laid);
    if (step.laid == 0) continue;
    EXPECT_EQ(print.x, step.x);
    EXPECT_EQ(print.y, 12.0f);
    EXPECT_EQ(print.w, step.side);
    EXPECT_EQ(s.strideDistance, 0.0f);
  }
}

TEST(SnowFootsteps, SimulationConstantsTakeAtMost64Prints) {
  SnowSystemBlock s;
  s.snowCharacterYaw = 1.25f;
  std::vector<xm::float4> feet(70);
  for (size_t i = 0; i < feet.size(); ++i) feet[i] = {static_cast<float>(i), 12, 0, 1};
  CBufferSimParams p;
  FillSimParams(s, 0.5f, feet.data(), 70, p);
  // Seventy feet are cut to 64, and entry 63 is the 64th foot, at x 63.
  EXPECT_EQ(p.FootCount, 64);
  EXPECT_EQ(p.CharacterFootPositions[63].x, 63.0f);
  EXPECT_EQ(p.DeltaTime, 0.5f);
  EXPECT_EQ(p.AccumulationRate, 5.0f);
  EXPECT_EQ(p.FootprintRadius, 0.01f);
  EXPECT_FLOAT_EQ(p.TexelSize.y, 1.0f / 720);
  EXPECT_EQ(p.StageSize.x, 720.0f);
  EXPECT_EQ(p.CharacterRotationY, 1.25f);
  FillSimParams(s, 0.5f, feet.data(), 1, p);
  EXPECT_EQ(p.FootCount, 1);
  // The first fill put 1.0 in slot 1. The single-foot fill must leave that slot zeroed, not stale.
  EXPECT_EQ(p.CharacterFootPositions[1].x, 0.0f);
}

// The snow world on the recording backend.
class SnowDraws : public RecordingRenderer {};

TEST_F(SnowDraws, InitClearsTheLayerAndDrawsAFlatNormalMap) {
  EXPECT_EQ(r->worldUnitDraws[1], 1);
  EXPECT_EQ(r->snowfall.snowParticles.size(), 500u);
  for (const SnowParticle& p : r->snowfall.snowParticles) {
    // The 500 flakes start with age within their lifetime and height within 50 of 10.
    ASSERT_LE(p.age, p.lifetime);
    ASSERT_NEAR(p.position.y, 10, 50);
  }
  EXPECT_TRUE(r->snow.nextFootLeft);
  EXPECT_EQ(r->snow.snowHeightMapViews[1]->resource()->width(), 720u);
  EXPECT_EQ(r->snow.snowHeightMapViews[1]->resource()->format(), gpu::Format::R32_FLOAT);
  auto dispatches = rec->Of(gpu::RecordedCall::Dispatch);
  // Removes the Sky world's particle start dispatch, leaving only the snow's own.
  std::erase_if(dispatches, [](const gpu::RecordedCall* c) {  // the Sky's particle start
    return c->shaders[static_cast<int>(gpu::Stage::Compute)] == g_shaderManager.slots[EFFECT_SKY_PARTICLE_SIM].extraCompute1;
  });
  ASSERT_EQ(dispatches.size(), 1u);
  // One 45 × 45 group dispatch over the 720-texel height map.
  EXPECT_EQ(dispatches[0]->groups[0], 45u);
  EXPECT_EQ(dispatches[0]->groups[1], 45u);
  // No instances: the normal map is only cleared to the upward normal.
  rec->calls.clear();
  SnowUpdateMaps(*r, StageImage{});
  auto clears = rec->Of(gpu::RecordedCall::ClearTarget);
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0]->target, r->snow.snowNormalTarget);
  // The clear is to green 0.5 and alpha 1, with no draws.
  EXPECT_EQ(clears[0]->values[1], 0.5f);
  EXPECT_EQ(clears[0]->values[3], 1.0f);
  EXPECT_TRUE(rec->Of(gpu::RecordedCall::Draw).empty());
}

TEST_F(SnowDraws, EachFootstepUpdateRunsOneStepIntoTheOtherCopy) {
  rec->calls.clear();
  // Each update flips snowMapIndex, so the copies alternate 1, 0, 1 and each update runs one
  // dispatch.
  for (int expected : {1, 0, 1}) {
    SnowUpdateFootsteps(*r, 0.16666667f, {100, 12, 100});
    EXPECT_EQ(r->snow.snowMapIndex, expected);
  }
  auto dispatches = rec->Of(gpu::RecordedCall::Dispatch);
  ASSERT_EQ(dispatches.size(), 3u);
  EXPECT_EQ(dispatches[0]->shaders[static_cast<int>(gpu::Stage::Compute)], r->snow.snowStepProgram);
}

TEST_F(SnowDraws, TheSnowfallIsOnePointListOf500) {
  SnowUpdateParticles(*r, 0.2f, {100, 24, 100});
  // The snow clock advances by the step passed in.
  EXPECT_FLOAT_EQ(r->snowfall.snowTime, 0.2f);
  rec->calls.clear();
  SnowDrawParticles(*r);
  auto draws = rec->Of(gpu::RecordedCall::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->draw.count, 500u);
  EXPECT_EQ(draws[0]->topology, gpu::Topology::PointList);
}

// The objects ask for the world's factor 32; only the renderer's cap of a software rasteriser
// lowers it.
TEST_F(SnowDraws, ObjectsTessellateByTheWorldsFactorUnderTheRenderersCap) {
  int crate = 0;  // the first handle that is no character's
  while (IsCharacterModel(crate)) crate = AddModel(1) + 1;
  AddModel(1);
  r->orbitEye = {0, 100, -100};  // looking at the player at the origin
  SubmitModel(crate, 0, 0, 12, 0, SUBMIT_DRAW, 0, 0, 0);
  ASSERT_EQ(r->mainCount, 1);
  const struct {
    float cap, factor;
  } cases[] = {{kHardwareTessellationCap, 32}, {kSoftwareTessellationCap, kSoftwareTessellationCap}, {40, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cap);
    r->tessellationCap = c.cap;
    // Zeroing first stops a factor left from an earlier case from passing.
    std::memset(r->snow.snowSurfaceParams, 0, sizeof r->snow.snowSurfaceParams);
    SnowDrawObjects(*r);
    CBufferPerFrame_Snow p;
    std::memcpy(&p, r->snow.snowSurfaceParams, sizeof p);
    EXPECT_EQ(p.MaxTessellationFactor, c.factor);
  }
}
