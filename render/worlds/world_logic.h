#pragma once
// The CPU side of the Dark Zone orbs and the Sky rings: made, moved and bounced here without a
// device, so the world units only upload and draw.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/xmath/xmath.h"

// One glowing orb of the Dark Zone.
struct DarkLight {
  float x, y, z;
  float radius;
  float red, green, blue, intensity;
  float velocityX, velocityY, velocityZ;
};
static_assert(sizeof(DarkLight) == 44);

inline constexpr int kDarkLightTriples = 52;  // three colours each: 156 orbs
inline constexpr float kDarkFieldSize = 720.0f;
inline constexpr float kDarkMaxSpeed = 5.0f;

// Empties `lights` and makes the 156 orbs, six draws of `draw` (rand() semantics) per orb.
void DarkMakeLights(std::vector<DarkLight>& lights, int (*draw)());
// Advances the flow-field clock by `step` and moves every orb on the field, bouncing at its edges.
void DarkStepLights(std::vector<DarkLight>& lights, float& darkTime, float step);

// One drifting ring of the Sky world.
struct SkyRing {
  xm::float4x4 world;
  xm::float3 position;
  xm::float3 target;
  xm::float3 anchor;
  float speed = 0;
  float waitTime = 0;
  bool moving = false;
};

// A float in [0, 1) from the top 24 bits of one draw.
inline float UnitFloat(std::mt19937& g) { return static_cast<float>(g() >> 8) * (1.0f / 16777216.0f); }

// Replaces `rings` with `count` rings, each at an anchor picked uniformly (none without anchors).
void SkyMakeRings(std::vector<SkyRing>& rings, int32_t count, const std::vector<xm::float3>& anchors,
                  std::mt19937& g);
// One tick of every ring: travel, wait, pick a new target, and the camera-facing pulsing matrix.
void SkyStepRings(std::vector<SkyRing>& rings, float step, float animClock, xm::float3 eye, std::mt19937& g);
