/*
 * CPU steps for the snow world: flake spawning and ageing, a slowly turning light, footstep
 * tracking and packing of the simulation constants. Every random value comes from the caller's
 * std::mt19937 through SnowUniform, so the same seed and call order give the same flakes.
 * AdvanceFootsteps keeps its state in the SnowSystemBlock between calls, and its footprints feed
 * FillSimParams.
 */
#include "render/worlds/snow_logic.h"

#include <algorithm>
#include <cmath>

// The top 24 bits fit a float exactly, so the result lies in [0, 1); the largest is
// 16777215/16777216.
float SnowUniform(std::mt19937& rng) { return static_cast<float>(rng() >> 8) * (1.0f / 16777216.0f); }

void SnowSpawnParticle(std::mt19937& rng, SnowParticle& p, xm::float3 centre) {
  // Lifetime lies in [8, 15) seconds.
  p.lifetime = SnowUniform(rng) * 7.0f + 8.0f;
  p.age = 0;
  p.position.x = SnowUniform(rng) * 100.0f - 50.0f + centre.x;
  p.position.y = SnowUniform(rng) * 100.0f - 50.0f + centre.y;
  p.position.z = SnowUniform(rng) * 100.0f - 50.0f + centre.z;
  p.startPosition = p.position;
  // One draw serves both axes, so flakes are square, sized in [0.8, 2.4).
  const float s = SnowUniform(rng) * 1.6f + 0.8f;
  p.size = {s, s};
  p.colour = {1, 1, 1, 1};
  p.turbulence = SnowUniform(rng) * 3.2f + 0.3f;
  p.velocity = {0, 0, 0};
}

void AgeSnowParticles(std::vector<SnowParticle>& particles, std::mt19937& rng, float step, xm::float3 centre) {
  for (SnowParticle& p : particles) {
    p.age += step;
    // The flake is rewritten in place with age reset to 0, so the vector never changes size.
    if (p.age > p.lifetime) SnowSpawnParticle(rng, p, centre);
  }
}

xm::float4 SnowLightDirection(float snowTime) {
  const float a = snowTime * 0.05f, c = std::cos(a), s = std::sin(a);
  // Turns (0.577, -0.577, 0.577) about the vertical; y stays at -0.577.
  return {0.577f * c + 0.577f * s, -0.577f, -0.577f * s + 0.577f * c, 0};
}

int AdvanceFootsteps(SnowSystemBlock& s, float step, xm::float3 position, xm::float4& footprint) {
  // A step of zero or less gives a speed of 0, which counts as standing.
  const float d = step > 0 ? xm::Length(position - s.lastFootPosition) : 0.0f;
  const float speed = step > 0 ? d / step : 0.0f;
  if (speed < 0.1f) s.snowCover += step * 0.05f;
  else s.snowCover -= step * 0.3f;
  s.snowCover = std::clamp(s.snowCover, 0.0f, 1.0f);
  s.lastFootPosition = position;
  s.strideDistance += d;
  // Written as a negation so that a NaN stride lays nothing. Example: strides of 1.5 then 0.8 give
  // 2.3, which lays a footprint and resets the stride to 0, dropping the 0.3 beyond 2.
  if (!(s.strideDistance > 2.0f)) return 0;
  footprint = {position.x, position.y, position.z, s.nextFootLeft ? -1.0f : 1.0f};
  s.nextFootLeft = !s.nextFootLeft;
  s.strideDistance = 0;
  return 1;
}

void FillSimParams(const SnowSystemBlock& s, float step, const xm::float4* feet, int footCount,
                   CBufferSimParams& out) {
  // Zeroing first leaves the unused foot slots at zero.
  out = CBufferSimParams{};
  const SnowSimParams& k = s.snowSimParams;
  out.DeltaTime = step;
  out.AccumulationRate = k.accumulationRate;
  out.MeltRate = k.meltRate;
  out.AvalancheThreshold = k.avalancheThreshold;
  out.FlowSpeed = k.flowSpeed;
  out.FootprintDepth = k.footprintDepth;
  out.FootprintRadius = k.footprintRadius;
  out.FootprintDecayRate = k.footprintDecayRate;
  out.TexelSize = k.texelSize;
  // `feet` must hold at least this many entries.
  out.FootCount = std::clamp(footCount, 0, 64);
  for (int i = 0; i < out.FootCount; ++i) out.CharacterFootPositions[i] = feet[i];
  out.StageOrigin = s.snowStageOrigin;
  out.StageSize = s.snowStageSize;
  out.CharacterRotationY = s.snowCharacterYaw;
}
