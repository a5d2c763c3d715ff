#pragma once
// The effects of the effect table: which programs, input layout, constant buffer, samplers and
// topology each effect slot gets. Pure data and small builders; no device needed.
#include <cstdint>
#include <vector>

#include "platform/gpu/gpu.h"

enum EffectId : int32_t {
  EFFECT_SHADOW_MAP_CREATE = 0,
  EFFECT_SHADOW_MAP_RENDER = 1,
  EFFECT_SPRITE = 2,
  EFFECT_SPRITE_NO_TEXTURE = 3,
  EFFECT_MESH = 4,
  EFFECT_SNOW_PARTICLE = 5,
  EFFECT_SNOW_TESSELLATION = 7,
  EFFECT_SNOW_CHARACTER = 9,
  EFFECT_BRICK_WATER = 10,
  EFFECT_WATER_SURFACE = 11,
  EFFECT_FLOWING_WATERFALL = 12,
  EFFECT_BRICK_CHARACTER = 13,
  EFFECT_WATER_DROPLET = 14,
  EFFECT_SCRAP_OBJECT = 15,
  EFFECT_SCRAP_PARTICLE = 16,
  EFFECT_SCRAP_CHARACTER = 17,
  EFFECT_SCRAP_GODRAY = 18,
  EFFECT_OCCLUSION_MASK = 19,
  EFFECT_ADDITIVE_DRAW = 20,
  EFFECT_EDGE_GLOW = 21,
  EFFECT_SKY_OBJECT = 22,
  EFFECT_SKY_POSTPROCESS = 23,
  EFFECT_SKY_RING = 24,
  EFFECT_SKY_PARTICLE_SIM = 25,
  EFFECT_SKY_PARTICLE_DRAW = 26,
  EFFECT_SKY_OCCLUSION = 27,
  EFFECT_RUINS_TESSELLATION = 28,
  EFFECT_RUINS_CHARACTER = 29,
  EFFECT_RUINS_PUDDLE = 30,
  EFFECT_RUINS_PARTICLE = 31,
  EFFECT_DARK_OBJECT = 32,
  EFFECT_VELOCITY_MAP = 33,
  EFFECT_MOTION_BLUR = 34,
  EFFECT_FULLSCREEN_DRAW = 35,
  EFFECT_ACCUMULATION_SHADER = 36,
  EFFECT_CRYSTAL_OBJECT = 37,
  EFFECT_CRYSTAL_CHARACTER = 38,
  EFFECT_BLOOM_EXTRACT = 39,
  EFFECT_GAUSSIAN_BLUR_H = 40,
  EFFECT_GAUSSIAN_BLUR_V = 41,
  EFFECT_BLOOM_COMBINE = 42,
  EFFECT_LIGHTSHAFT_MASK = 43,
  EFFECT_RADIAL_BLUR = 44,
  EFFECT_CAUSTICS = 45,
  EFFECT_UNDERWATER_OBJECT = 47,
  EFFECT_UNDERWATER_CHARACTER = 48,
  EFFECT_UNDERWATER_KELP = 49,
  EFFECT_UNDERWATER_PARTICLE = 50,
  EFFECT_UNDERWATER_POSTEFFECT = 51,
};
inline constexpr int kEffectSlotCount = 52;
inline constexpr int kLoadedEffectCount = 49;

// Input layouts by their letters.
enum class LayoutCode : uint8_t { None, M, MT, MTB, SP, XP, RP, RI, Q, Q4, P, K, UP };
// Sampler sets by their letters.
enum class SamplerCode : uint8_t { None, A, B, W, LC, LB, LW };

struct EffectRow {
  int id;
  const char* name;
  const char* key;  // the program file the load list names for the effect
  int vs, hs, ds, gs, ps;  // program resource numbers, 0 = stage unused
  uint32_t bufferBytes;    // 0 = no constant buffer
  bool defaultUsage;       // updated with subresource updates rather than maps
  gpu::Topology topology;
  LayoutCode layout;
  SamplerCode samplers;
  int extraCompute1, extraCompute2;
};

// The row of an effect id; null for ids without one (6, 8, 46, outside 0 to 51).
const EffectRow* FindEffectRow(int id);

// The order in which the load of all effects builds them.
extern const int kShaderLoadOrder[kLoadedEffectCount];

// Elements of an input layout (empty for None).
std::vector<gpu::InputElementDesc> InputLayoutElements(LayoutCode layout);

// The effects' texture sampler from the anisotropy setting: 1 to 4 give anisotropic filtering
// with 2, 4, 8 and 16 samples, anything else trilinear filtering; wrap addressing.
gpu::SamplerDesc MakeEffectSamplerDesc(int anisotropyIndex);

// Sampler 0 and 1 of a sampler set (`has1` false when the set has no second sampler; `has0`
// false for None).
void EffectSamplers(SamplerCode code, int anisotropyIndex, gpu::SamplerDesc& s0, bool& has0, gpu::SamplerDesc& s1,
                    bool& has1);
