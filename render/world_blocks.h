#pragma once
// The renderer's blocks of per-world state, in the order the renderer holds them. Each world
// unit owns its block's contents; the fields here are those the renderer itself creates or
// gives a starting value.
#include <cstdint>
#include <random>

#include "platform/gpu/gpu.h"
#include "platform/xmath/xmath.h"

struct BrickBlock {
  int32_t dropletCapacity = 2048;
  xm::float4x4 reflectionViewMatrix;  // view of the reflection pass, written by stage play
};

struct SnowfallBlock {
  std::mt19937 snowRandom;  // default seed 5489; the snow world reseeds it
  gpu::BlendState* snowAlphaBlendState = nullptr;  // alpha blending; also the see-through pass's
};

struct SnowSystemBlock {
  xm::float2 snowStageOrigin{0, 0};
  xm::float2 snowStageSize{720, 720};
  float snowCharacterYaw = 0;
  gpu::Buffer* snowCharacterConstants = nullptr;  // 80 bytes, made and released by the renderer
};

struct ScrapBlock {
  int32_t sparkCapacity = 5000;
};

struct PostProcessBlock {
  gpu::RenderTargetView* postSceneTarget = nullptr;  // the scene target the Crystal Palace draws into
  gpu::RasterizerState* postRasterState = nullptr;   // solid, no culling; also the see-through pass's
  gpu::DepthStencilState* postSceneDepthState = nullptr;   // made by the renderer
  gpu::DepthStencilView* postSceneDepthTarget = nullptr;   // made by the renderer
  gpu::ShaderResourceView* postSceneDepthView = nullptr;   // made by the renderer, released here
};

struct Ripple {
  uint8_t active = 0;
  float centreX = 0, centreZ = 0, age = 0, strength = 0;
  float duration = 2.0f;
};

struct RuinsBlock {
  Ripple ripples[16];
};

struct SkyBlock {};

struct DarkBlock {};

// Bounds of the crystal world's draws from the shared generator.
struct UniformRealBounds {
  float lower = 0, upper = 1.0f;
};
struct UniformIntBounds {
  int32_t lower = 0, upper = 2147483647;
};

struct CrystalBlock {
  UniformRealBounds crystalRealDistribution;
  UniformIntBounds crystalIntDistribution;
  gpu::SamplerState* crystalLinearClampSampler = nullptr;   // made by the renderer
  gpu::SamplerState* crystalLinearBorderSampler = nullptr;  // made by the renderer
  gpu::BlendState* additiveBlendState = nullptr;            // made by the renderer
};

struct UnderwaterBlock {
  gpu::BlendState* underwaterBlendState = nullptr;         // made by the renderer
  gpu::DepthStencilState* underwaterDepthState = nullptr;  // made by the renderer
};
