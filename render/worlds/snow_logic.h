#pragma once
// The Ice and Snow world's CPU side: snowflake spawning and ageing with the snowfall generator,
// the turning light, the footsteps (snow cover, stride, alternating feet) and the packing of the
// simulation step's constants. Pure; no device.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/xmath/xmath.h"
#include "render/effect_constants.h"
#include "render/world_blocks.h"

// One draw of the snowfall generator: the next output shifted right by 8 bits times 2^-24.
float SnowUniform(std::mt19937& rng);

// A new flake within 50 units of `centre` (draws in the fixed order: lifetime, x, y, z, size,
// turbulence).
void SnowSpawnParticle(std::mt19937& rng, SnowParticle& p, xm::float3 centre);

// Every flake ages by `step`; one past its lifetime starts again around `centre`.
void AgeSnowParticles(std::vector<SnowParticle>& particles, std::mt19937& rng, float step, xm::float3 centre);

// The light of the flakes, turned about the vertical by snowTime x 0.05 radians.
xm::float4 SnowLightDirection(float snowTime);

// One footstep update: the snow cover grows on a standing player and falls off a walking one,
// the stride adds up, and past 2 units a footprint (position, side) is laid, the first on the
// left (-1). Returns the number of footprints laid (0 or 1) into `footprint`.
int AdvanceFootsteps(SnowSystemBlock& s, float step, xm::float3 position, xm::float4& footprint);

// The simulation step's constants: the rates of the block, at most 64 footprints in order.
void FillSimParams(const SnowSystemBlock& s, float step, const xm::float4* feet, int footCount,
                   CBufferSimParams& out);
