#pragma once
// The renderer's blocks of per-world state, in the order the renderer holds them. Each world
// unit owns its block's contents; the fields here are those the renderer itself creates or
// gives a starting value.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/xmath/xmath.h"
#include "render/draw_types.h"
#include "render/worlds/world_logic.h"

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

struct SkyBlock {
  gpu::Texture2D* skySceneTextures[2] = {};          // screen-size pictures of the stage
  gpu::RenderTargetView* skySceneTargets[2] = {};
  gpu::ShaderResourceView* skySceneViews[2] = {};
  gpu::ShaderResourceView* ringMaskView = nullptr;   // "ring_mask.dds"
  std::vector<SkyRing> skyRings;                     // the drifting rings of the stage
  MeshRecord ringQuad;                               // the camera-facing ring quad
  gpu::ShaderResourceView* distortionView = nullptr;  // "distortion.dds"
  gpu::Texture3D* noiseVolumeTexture = nullptr;       // 64 x 64 x 64 random bytes
  gpu::ShaderResourceView* noiseVolumeView = nullptr;
  gpu::ShaderResourceView* skySparkView = nullptr;    // "spark.dds"
  gpu::ShaderResourceView* windNoiseView = nullptr;   // "wind_noise.dds"
  gpu::DepthStencilState* skyDepthOffState = nullptr;
  gpu::Buffer* particleBuffers[2] = {};               // ping-pong particle state on the GPU
  gpu::ShaderResourceView* particleViews[2] = {};
  gpu::UnorderedAccessView* particleUavs[2] = {};
  int32_t particleCurrent = 0;                        // the buffer with the latest state
  int32_t particleCount = 0;
  gpu::Texture2D* occlusionTexture = nullptr;         // half size, never rendered into
  gpu::RenderTargetView* occlusionTarget = nullptr;
  gpu::ShaderResourceView* occlusionView = nullptr;
  // Stage play's animation clock, handed over every tick.
  float animClock = 0;
  // The particles' additive blending (source alpha, one) and depth test (LESS, no write).
  gpu::BlendState* particleBlendState = nullptr;
  gpu::DepthStencilState* particleDepthState = nullptr;
};

struct DarkBlock {
  float darkTime = 0;                  // the flow-field clock
  std::vector<DarkLight> darkLights;   // the orbs
  gpu::ShaderResourceView* darkCubemapView = nullptr;  // "dark_cubemap.dds"
  gpu::ShaderResourceView* darkNoiseView = nullptr;    // "dark_noise.dds"
  gpu::ShaderResourceView* darkAmbientView = nullptr;  // "dark_ambient.dds" (required, bound by no draw)
};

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
