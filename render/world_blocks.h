#pragma once
// The renderer's blocks of per-world state, in the order the renderer holds them. Each world
// unit owns its block's contents; the fields here are those the renderer itself creates or
// gives a starting value.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/xmath/xmath.h"
#include "render/worlds/water_logic.h"

// A water curtain over one open floor edge.
struct Waterfall {
  xm::float4x4 world;
  gpu::Buffer* vertexBuffer = nullptr;  // 4 GridVertex
  gpu::Buffer* indexBuffer = nullptr;   // 6 indices
  int32_t indexCount = 0;
};

// Brick Street, and the water and reflection resources several worlds share.
struct BrickBlock {
  gpu::Buffer* brickConstants = nullptr;  // 720 bytes, dynamic
  gpu::Buffer* waterGridVertexBuffer = nullptr;
  gpu::Buffer* waterGridIndexBuffer = nullptr;
  int32_t waterGridIndexCount = 0;
  gpu::Texture2D* reflectionTexture = nullptr;  // the mirrored scene, as the back buffer
  gpu::RenderTargetView* reflectionTarget = nullptr;
  gpu::ShaderResourceView* reflectionView = nullptr;
  gpu::Texture2D* sceneCopyTexture = nullptr;  // the scene after the opaque pass
  gpu::ShaderResourceView* sceneCopyView = nullptr;
  float brickTime = 0;
  xm::float4x4 reflectionViewMatrix;  // view of the reflection pass, written by stage play
  gpu::ShaderResourceView* brickAmbientView = nullptr;
  gpu::ShaderResourceView* brickDisplacementView = nullptr;
  gpu::ShaderResourceView* brickNormalView = nullptr;
  gpu::ShaderResourceView* brickSpecularView = nullptr;
  std::vector<Droplet> droplets;
  gpu::Buffer* dropletVertexBuffer = nullptr;  // made at the first droplet draw
  int32_t dropletCapacity = 2048;
  gpu::BlendState* alphaBlendState = nullptr;
  gpu::DepthStencilState* depthReadOnlyState = nullptr;
  gpu::Texture2D* groundMaskTexture = nullptr;  // 60 x 60 R8
  gpu::ShaderResourceView* groundMaskView = nullptr;
  std::vector<FloorEdge> floorEdges;
  gpu::ShaderResourceView* waterfallPictureView = nullptr;  // held, bound by no draw
  std::vector<Waterfall> waterfalls;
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

struct RuinsBlock {
  std::vector<RuinsParticle> ruinsParticles;
  gpu::Buffer* ruinsParticleVertexBuffer = nullptr;  // 5000 x 48 bytes, dynamic
  gpu::Buffer* ruinsParticleConstants = nullptr;     // 160 bytes, dynamic
  gpu::ShaderResourceView* ruinsParticleView = nullptr;
  gpu::ShaderResourceView* ruinsWindNoiseView = nullptr;  // held, bound by no draw
  gpu::ShaderResourceView* ruinsNormalView = nullptr;
  gpu::ShaderResourceView* ruinsHeightView = nullptr;
  gpu::ShaderResourceView* ruinsSpecularView = nullptr;
  gpu::ShaderResourceView* puddleNormalView = nullptr;
  gpu::ShaderResourceView* puddleMaskView = nullptr;
  Ripple ripples[16];
  std::vector<xm::float3> puddleCells;
  RainTimers timers;  // dripTimer, stepRippleTimer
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
