#pragma once
// The renderer's blocks of per-world state, in the order the renderer holds them. Each world
// unit owns its block's contents; the fields here are those the renderer itself creates or
// gives a starting value.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/xmath/xmath.h"
#include "render/draw_types.h"
#include "render/worlds/world_logic.h"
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
  float animClock = 0;  // stage play's animation clock, handed over every tick (the objects' Time)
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
  gpu::Texture2D* goalSpotTexture = nullptr;  // 60 x 60 R8: the goal spots (water, puddle and crystal worlds)
  gpu::ShaderResourceView* goalSpotView = nullptr;
  std::vector<FloorEdge> floorEdges;
  gpu::ShaderResourceView* waterfallPictureView = nullptr;  // held, bound by no draw
  std::vector<Waterfall> waterfalls;
};

// One snowflake: 72 bytes, the vertex of the snowfall program.
struct SnowParticle {
  xm::float3 position;
  xm::float2 size;
  xm::float4 colour;
  xm::float3 velocity;
  float age = 0;
  float lifetime = 0;
  xm::float3 startPosition;
  float turbulence = 0;
};
static_assert(sizeof(SnowParticle) == 72);

struct SnowfallBlock {
  int32_t snowParticleCount = 500;
  std::vector<SnowParticle> snowParticles;
  float snowTime = 0;
  std::mt19937 snowRandom;  // default seed 5489; the snow world reseeds it
  gpu::ShaderResourceView* snowParticleView = nullptr;
  gpu::Buffer* snowParticleVertexBuffer = nullptr;
  gpu::Buffer* snowParticleConstants = nullptr;
  gpu::Buffer* snowLightConstants = nullptr;
  gpu::BlendState* snowAlphaBlendState = nullptr;  // alpha blending; also the see-through pass's
  gpu::DepthStencilState* snowDepthState = nullptr;
  gpu::RasterizerState* snowRasterState = nullptr;
  alignas(16) uint8_t snowParticleParams[256] = {};  // the flakes' vertex and geometry constants
  alignas(16) uint8_t snowLightParams[64] = {};      // the flakes' light
};

// The rates of the snow layer's simulation.
struct SnowSimParams {
  float accumulationRate = 5.0f;
  float meltRate = 0.1f;
  float avalancheThreshold = 10.0f;
  float flowSpeed = 0.7f;
  float footprintDepth = 0.4f;
  float footprintRadius = 0.01f;
  float footprintDecayRate = 0.7f;
  xm::float2 texelSize{1.0f / 720, 1.0f / 720};
};

struct SnowSystemBlock {
  gpu::ComputeShader* snowClearProgram = nullptr;
  gpu::ComputeShader* snowStepProgram = nullptr;
  // Snow height and footprint depth, 720 x 720, two copies of each used alternately.
  gpu::ShaderResourceView* snowHeightMapViews[2] = {};
  gpu::UnorderedAccessView* snowHeightMapUavs[2] = {};
  gpu::ShaderResourceView* snowFootprintMapViews[2] = {};
  gpu::UnorderedAccessView* snowFootprintMapUavs[2] = {};
  int32_t snowMapIndex = 0;
  gpu::ShaderResourceView* snowNormalView = nullptr;   // world normals seen from above
  gpu::RenderTargetView* snowNormalTarget = nullptr;
  gpu::Buffer* snowSimConstants = nullptr;
  gpu::Buffer* snowSurfaceConstants = nullptr;
  SnowSimParams snowSimParams;
  xm::float2 snowStageOrigin{0, 0};
  xm::float2 snowStageSize{720, 720};
  float snowCharacterYaw = 0;
  alignas(16) uint8_t snowSurfaceParams[448] = {};
  gpu::ShaderResourceView* snowCubeView = nullptr;
  gpu::Buffer* snowCharacterConstants = nullptr;  // 80 bytes, made by SnowInitCharacterConstants
  float snowCover = 0;
  xm::float3 lastFootPosition;
  gpu::ShaderResourceView* snowFootprintView = nullptr;
  float strideDistance = 0;
  bool nextFootLeft = true;
  // The goal spot's model: the snow only dusts it, so the player can see where baggage goes
  // (-1: none).
  int32_t goalSpotModel = -1;
};

// One spark: 320 bytes, of which the spark program reads the first 40.
struct Spark {
  xm::float3 position;
  xm::float4 colour;
  float size = 0;
  float age = 0;
  float lifetime = 0;
  xm::float3 velocity;
  uint8_t unused[268] = {};
};
static_assert(sizeof(Spark) == 320);

// The object and spark constants go to their effect slots' own buffers, taken at each draw (a
// reload of the effects replaces them).
struct ScrapBlock {
  alignas(16) uint8_t scrapParams[704] = {};  // object constants (448 bytes) and spare room
  gpu::ShaderResourceView* scrapNoiseView = nullptr;
  gpu::ShaderResourceView* scrapRustView = nullptr;
  float scrapTime = 0;
  std::vector<Spark> sparks;
  gpu::Buffer* sparkVertexBuffer = nullptr;
  alignas(16) uint8_t sparkParams[352] = {};
  gpu::ShaderResourceView* sparkView = nullptr;
  gpu::BlendState* sparkBlendState = nullptr;
  gpu::DepthStencilState* sparkDepthState = nullptr;
  float sparkSpawnTimer = 0;
  int32_t sparkCapacity = 5000;
  gpu::ShaderResourceView* scrapNormalView = nullptr;
  gpu::ShaderResourceView* scrapSpecularView = nullptr;
  gpu::ShaderResourceView* scrapEmissiveView = nullptr;
};

// The screen quad's vertex: position, texture coordinate.
struct QuadVertex {
  xm::float3 position;
  xm::float2 texcoord;
};
static_assert(sizeof(QuadVertex) == 20);

struct PostProcessBlock {
  gpu::RenderTargetView* occlusionTarget = nullptr;  // width / 4 x height / 4
  gpu::ShaderResourceView* occlusionView = nullptr;
  gpu::RenderTargetView* godRayTarget = nullptr;
  gpu::ShaderResourceView* godRayView = nullptr;
  gpu::Buffer* quadVertexBuffer = nullptr;
  gpu::Buffer* quadIndexBuffer = nullptr;
  gpu::BlendState* postAdditiveBlendState = nullptr;
  gpu::RenderTargetView* postSceneTarget = nullptr;  // the scene target (also the Crystal Palace's)
  gpu::ShaderResourceView* postSceneView = nullptr;
  gpu::DepthStencilView* postSceneDepthTarget = nullptr;   // made by the renderer
  gpu::Buffer* godRayConstants = nullptr;
  gpu::Buffer* occlusionConstants = nullptr;
  gpu::SamplerState* postLinearSampler = nullptr;
  gpu::DepthStencilState* postSceneDepthState = nullptr;   // made by the renderer
  gpu::RasterizerState* postRasterState = nullptr;   // solid, no culling; also the see-through pass's
  gpu::RenderTargetView* edgeGlowTarget = nullptr;
  gpu::ShaderResourceView* edgeGlowView = nullptr;
  gpu::Buffer* edgeGlowConstants = nullptr;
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

// A drifting light orb of the Crystal Palace (52 bytes).
struct CrystalOrb {
  xm::float3 position;
  float radius = 0;
  float red = 0, green = 0, blue = 0, intensity = 0;
  xm::float3 velocity;  // y stays 0
  float age = 0, life = 0;
};
static_assert(sizeof(CrystalOrb) == 52);

// A glittering particle as the Crystal Palace's particle programs read and write it (80 bytes).
struct CrystalParticle {
  xm::float4 position;  // w 0
  xm::float4 velocity;
  xm::float4 colour;
  float life = 0, size = 0, turbulence = 0, startLife = 0;
  xm::float4 origin;  // the first position again
};
static_assert(sizeof(CrystalParticle) == 80);

inline constexpr size_t kCrystalOrbLimit = 16;
inline constexpr int kCrystalParticleCount = 5000;

struct CrystalBlock {
  std::vector<CrystalOrb> crystalOrbs;
  float crystalTime = 0;
  float orbSpawnTimer = 0;
  UniformRealBounds crystalRealDistribution;
  UniformIntBounds crystalIntDistribution;
  gpu::ShaderResourceView* crystalNormalView = nullptr;
  gpu::ShaderResourceView* crystalSpecularView = nullptr;
  gpu::ShaderResourceView* crystalNoiseView = nullptr;
  gpu::ComputeShader* particleComputeShader = nullptr;
  gpu::VertexShader* particleVertexShader = nullptr;
  gpu::GeometryShader* particleGeometryShader = nullptr;
  gpu::PixelShader* particlePixelShader = nullptr;
  gpu::Buffer* crystalParticleBuffer = nullptr;
  gpu::UnorderedAccessView* crystalParticleUav = nullptr;
  gpu::ShaderResourceView* crystalParticleView = nullptr;
  gpu::Buffer* particleSimConstants = nullptr;
  gpu::Buffer* particleDrawConstants = nullptr;
  gpu::Buffer* particlePixelConstants = nullptr;
  gpu::ShaderResourceView* crystalParticleTextureView = nullptr;
  gpu::RenderTargetView* shaftMaskTarget = nullptr;
  gpu::ShaderResourceView* shaftMaskView = nullptr;
  gpu::Texture2D* shaftMaskTexture = nullptr;
  gpu::Buffer* lightShaftConstants = nullptr;
  gpu::SamplerState* crystalLinearClampSampler = nullptr;   // made by CrystalInitStates
  gpu::SamplerState* crystalLinearBorderSampler = nullptr;  // made by CrystalInitStates
  gpu::ShaderResourceView* causticsTextureView = nullptr;   // "caustics.dds", also read underwater
  gpu::BlendState* additiveBlendState = nullptr;            // made by CrystalInitStates
  gpu::Texture2D* bloomTextures[4] = {};
  gpu::RenderTargetView* bloomTargets[4] = {};
  gpu::ShaderResourceView* bloomViews[4] = {};
  gpu::Viewport bloomViewports[4];
  // Each level blurred across, at the level's size, before it is blurred down or up.
  gpu::Texture2D* bloomAcrossTextures[4] = {};
  gpu::RenderTargetView* bloomAcrossTargets[4] = {};
  gpu::ShaderResourceView* bloomAcrossViews[4] = {};
  gpu::RenderTargetView* causticsTarget = nullptr;
  gpu::ShaderResourceView* causticsView = nullptr;
  gpu::Texture2D* causticsTexture = nullptr;
};

// A rising particle of the Underwater world: the vertex of its particle draw (36 bytes).
struct UnderwaterParticle {
  xm::float3 position;
  xm::float3 velocity;  // (0, rise speed, 0)
  xm::float2 size;
  float life = 0;  // seconds left
};
static_assert(sizeof(UnderwaterParticle) == 36);

// One kelp strand: an instance of the kelp draw (20 bytes).
struct KelpStrand {
  xm::float3 position;
  xm::float2 size;
};
static_assert(sizeof(KelpStrand) == 20);

inline constexpr int kUnderwaterParticleCount = 512;
inline constexpr size_t kKelpStrandLimit = 256;

struct UnderwaterBlock {
  gpu::ShaderResourceView* underwaterDetailNormalView = nullptr;
  gpu::ShaderResourceView* underwaterBubbleView = nullptr;
  gpu::ShaderResourceView* underwaterKelpView = nullptr;
  gpu::Texture2D* underwaterSceneTexture = nullptr;
  gpu::RenderTargetView* underwaterSceneTarget = nullptr;
  gpu::ShaderResourceView* underwaterSceneView = nullptr;
  gpu::Texture2D* underwaterDepthTexture = nullptr;
  gpu::DepthStencilView* underwaterDepthTarget = nullptr;
  gpu::ShaderResourceView* underwaterDepthView = nullptr;
  gpu::Buffer* underwaterParticleBuffer = nullptr;
  UnderwaterParticle underwaterParticles[kUnderwaterParticleCount];
  gpu::Buffer* kelpVertexBuffer = nullptr;
  std::vector<KelpStrand> kelpStrands;
  float underwaterTime = 0;
  gpu::BlendState* underwaterBlendState = nullptr;         // made by UnderwaterInitStates
  gpu::DepthStencilState* underwaterDepthState = nullptr;  // made by UnderwaterInitStates
  gpu::SamplerState* underwaterLinearClampSampler = nullptr;
  // The post effect's quad matrix (dynamic, written each frame); it draws the screen quad.
  gpu::Buffer* postEffectMatrix = nullptr;
};
