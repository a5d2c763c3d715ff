#pragma once
// The CPU side of the water worlds: the shared water grid and ground mask, Brick Street's floor
// edges, curtains and droplets, and the Abandoned Houses' puddle cells, ripples and dust. Pure:
// no device, no window; random draws come from CRand in the order the worlds need them.
#include <cstdint>
#include <vector>

#include "platform/xmath/xmath.h"

struct StageImage;

// The 32-byte vertex of the water grid and the curtains (position, normal, texture coordinate).
struct GridVertex {
  xm::float3 position;
  xm::float3 normal;
  xm::float2 texcoord;
};
static_assert(sizeof(GridVertex) == 32);

// A falling drop; laid out as a GridVertex so the list uploads unchanged (velocity as the
// normal, life and spare as the texture coordinate).
struct Droplet {
  xm::float3 position;
  xm::float3 velocity;
  float life = 0;
  float spare = 0;
};
static_assert(sizeof(Droplet) == 32);

// An open side of a floor cell: where the water pours over.
struct FloorEdge {
  xm::float3 midpoint;
  xm::float3 normal;  // outward unit axis
  float width = 12;
};

// A ring on the puddles.
struct Ripple {
  uint8_t active = 0;
  float centreX = 0, centreZ = 0, age = 0, strength = 0;
  float duration = 2.0f;
};

// A mote of dust (type 0) or a falling piece of debris (type 1); 48 bytes, uploaded whole.
struct RuinsParticle {
  xm::float3 position;
  xm::float3 velocity;
  float age = 0;
  float lifetime = 0;
  float size = 0;
  float phase = 0;
  uint32_t type = 0;
  uint32_t spare = 0;
};
static_assert(sizeof(RuinsParticle) == 48);

inline constexpr int kWaterGridSide = 51;            // vertices per side
inline constexpr int kWaterGridIndexCount = 15000;  // 50 x 50 quads, two triangles each
inline constexpr int kGroundMaskSide = 60;
inline constexpr int kRippleCount = 16;
inline constexpr int kRuinsParticleCount = 5000;

// The flat 1440 x 1440 grid around the origin at height 0, normal up.
void BuildWaterGrid(std::vector<GridVertex>& vertices, std::vector<uint32_t>& indices);

// 60 x 60 bytes, row z, column x: 255 where the cell's floor draws a plain floor model and no
// wall stands on it, else 0.
void BuildGroundMask(const StageImage& stage, uint8_t mask[kGroundMaskSide * kGroundMaskSide]);

// The same layout: 255 on the goal spots (floor code 2), which Brick Street's water leaves clear.
void BuildGoalSpotMask(const StageImage& stage, uint8_t mask[kGroundMaskSide * kGroundMaskSide]);

// Every open side of every floor cell (x outer, z inner; sides +z, -z, -x, +x).
void ScanFloorEdges(const StageImage& stage, std::vector<FloorEdge>& edges);

// The curtain hanging from an edge: four vertices, six indices, its world matrix.
void WaterfallQuad(float width, GridVertex vertices[4], uint32_t indices[6]);
xm::float4x4 WaterfallWorld(const FloorEdge& edge);

// Spawns up to two drops under random anchors (while below `capacity`), then lets every drop
// fall by `step`, removing spent ones.
void UpdateDroplets(std::vector<Droplet>& droplets, int32_t capacity, float step,
                    const std::vector<xm::float3>& anchors);

// The cells that carry floor (code above 0), as world positions at height 0.
void CollectPuddleCells(const StageImage& stage, std::vector<xm::float3>& cells);

// Activates the first free ripple; its index, or -1 when all are busy.
int AcquireRipple(Ripple (&ripples)[kRippleCount], float centreX, float centreZ, float strength);

struct RainTimers {
  float dripTimer = 0.0f;        // to the next random drop (5 after the set-up)
  float stepRippleTimer = 0.0f;  // to the next footstep ring
};

// One step of the rings: ageing, a random drop on a puddle cell away from the player, and a
// ring under a moving player standing near a puddle cell.
void UpdateRipples(Ripple (&ripples)[kRippleCount], RainTimers& timers, const std::vector<xm::float3>& puddleCells,
                   xm::float3 player, float step, bool playerMoving);

// Respawns spent particles and moves the others by `step`.
void RespawnRuinsParticles(std::vector<RuinsParticle>& particles, float step);
