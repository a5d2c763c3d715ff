#pragma once
// The Sky world's constant blocks, filled without a device.
#include "render/draw_types.h"
#include "render/effect_constants.h"
#include "render/worlds/world_logic.h"

inline constexpr int32_t kSkyParticleCount = 5000;
inline constexpr uint32_t kSkyParticleGroups = (kSkyParticleCount + 255) / 256;  // 20

// An object's block: its matrices (transposed), the light, the camera, the time and its alpha.
void PackSkyObject(const DrawItem& item, xm::float3 eye, const xm::float4* pcfOffsets, float animClock,
                   xm::float2 screen, xm::float3 characterPos, SkyConstantBuffer& block);
// A ring's block, from the ring's world matrix and the camera.
void PackSkyRing(const SkyRing& ring, const xm::float4x4& view, const xm::float4x4& projection, xm::float3 eye,
                 float animClock, SkyRingConstantBuffer& block);
