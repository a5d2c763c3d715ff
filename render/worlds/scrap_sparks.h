#pragma once
// The Scrap sparks' per-tick update: ageing, flight under gravity, removal in order and
// spawning over the object anchors with the C library's rand(). Pure; no device.
#include <cstdint>
#include <vector>

#include "platform/xmath/xmath.h"
#include "render/world_blocks.h"

// One tick: every spark ages by `step`; one past its lifetime is removed (the others keep their
// order), the rest fly and fall. Then the spawn timer advances; past 0.01 it restarts and makes
// five attempts, each adding one spark over a random anchor while fewer than `capacity` live.
void UpdateSparks(std::vector<Spark>& sparks, float& spawnTimer, int32_t capacity,
                  const std::vector<xm::float3>& anchors, float step);

// The world directions along which a spark is spread into a quad facing the camera of `view`.
void CameraAxesOf(const xm::float4x4& view, xm::float4& right, xm::float4& up);

// Where the god rays come from, in texture coordinates of the screen (x right, y down): the sun of
// the Scrap backdrop, which is drawn over the whole screen (its painter puts the sun there).
inline constexpr xm::float2 kScrapSunOnScreen{0.62f, 0.42f};
