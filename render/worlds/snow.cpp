// The Ice and Snow world: the snowfall around the player, and the snow layer simulated on the
// graphics card (height and footprint maps) that covers the stage objects and the player.
#include <cstring>
#include <random>
#include <string>

#include "render/device_objects.h"
#include "render/dxsystem_dx11.h"
#include "render/effect_constants.h"
#include "render/shader_manager.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "render/worlds/snow.h"
#include "render/worlds/snow_logic.h"
#include "render/worlds/world_item_draw.h"
#include "render/worlds/world_resources.h"
#include "render/worlds/world_textures.h"

namespace {

// The snow maps are 720 texels square, which gives 720 / 16 = 45 compute groups along each axis.
constexpr uint32_t kMapSize = 720;
constexpr uint32_t kMapGroups = kMapSize / 16;

// These checks tie each typed block to its raw byte storage; the accessors below read that storage
// as the block, and the uploads send the full storage.
static_assert(sizeof(CrystallineSnowParametersVSGS_Snow) == sizeof(SnowfallBlock::snowParticleParams));
static_assert(sizeof(CrystallineSnowParametersPS_Snow) == sizeof(SnowfallBlock::snowLightParams));
static_assert(sizeof(CBufferPerFrame_Snow) == sizeof(SnowSystemBlock::snowSurfaceParams));
// 1104 is the size SnowInit gives the simulation constant buffer; the 80-byte character block is
// uploaded whole into its own buffer.
static_assert(sizeof(CBufferSimParams) == 1104 && sizeof(CBufferForCharacter) == 80);

// Writes through these accessors land in the raw arrays that SnowDrawParticles and SnowDrawObjects
// upload.
CrystallineSnowParametersVSGS_Snow& FlakeParams(SnowfallBlock& f) {
  return *reinterpret_cast<CrystallineSnowParametersVSGS_Snow*>(f.snowParticleParams);
}
CrystallineSnowParametersPS_Snow& LightParams(SnowfallBlock& f) {
  return *reinterpret_cast<CrystallineSnowParametersPS_Snow*>(f.snowLightParams);
}
CBufferPerFrame_Snow& SurfaceParams(SnowSystemBlock& s) {
  return *reinterpret_cast<CBufferPerFrame_Snow*>(s.snowSurfaceParams);
}

// The program pair that draws the stage's world normals seen from above.
constexpr const char* kNormalGenVS = R"(#version 450
layout(std140, binding = 0) uniform CBufferPerObject { mat4 World; mat4 View; mat4 Projection; };
layout(location = 0) in vec4 a_POSITION;
layout(location = 1) in vec3 a_NORMAL;
layout(location = 0) out vec3 v_normal;
void main() {
  gl_Position = vec4(a_POSITION.xyz, 1.0) * World * View * Projection;
  v_normal = normalize(a_NORMAL * mat3(World));
}
)";
// Maps each normal component from -1..1 into 0..1, so straight up, (0,1,0), is stored as
// (0.5,1,0.5).
constexpr const char* kNormalGenPS = R"(#version 450
layout(location = 0) in vec3 v_normal;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = vec4(normalize(v_normal) * 0.5 + 0.5, 1.0); }
)";

// Three 4x4 float matrices, 3 × 64 = 192 bytes, the layout of the vertex program's uniform block.
struct NormalGenConstants {
  xm::float4x4 World, View, Projection;
};
static_assert(sizeof(NormalGenConstants) == 192);

// `& 1` picks map 0 or 1 of each pair from snowMapIndex.
gpu::ShaderResourceView* CurrentHeight(const SnowSystemBlock& s) { return s.snowHeightMapViews[s.snowMapIndex & 1]; }
gpu::ShaderResourceView* CurrentFootprint(const SnowSystemBlock& s) {
  return s.snowFootprintMapViews[s.snowMapIndex & 1];
}

// Draws the stage's character instances from above into the normal map.
void DrawNormalMap(dxsystem_dx11& r) {
  // Both programs are compiled on every call and released at the end; the `release` lambda frees
  // all four objects on each exit path.
  gpu::Device* device = r.m_pDevice;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  SnowSystemBlock& s = r.snow;
  if (device == nullptr || ctx == nullptr) return;
  gpu::VertexShader* vs = nullptr;
  gpu::PixelShader* ps = nullptr;
  gpu::InputLayout* layout = nullptr;
  gpu::Buffer* constants = nullptr;
  std::string code;
  auto release = [&] {
    gpu::SafeRelease(vs);
    gpu::SafeRelease(ps);
    gpu::SafeRelease(layout);
    gpu::SafeRelease(constants);
  };
  if (!CompileVertexShaderFromSource(device, kNormalGenVS, &vs, &code) ||
      !CompilePixelShaderFromSource(device, kNormalGenPS, &ps)) {
    release();
    return;
  }
  // Position sits at byte 0 and the normal at byte 12, three floats each, both in vertex slot 0.
  const gpu::InputElementDesc elements[] = {
      {"POSITION", 0, gpu::Format::R32G32B32_FLOAT, 0, 0, gpu::InputClassification::PerVertex, 0},
      {"NORMAL", 0, gpu::Format::R32G32B32_FLOAT, 0, 12, gpu::InputClassification::PerVertex, 0},
  };
  // The constant buffer is made only after the layout succeeds, through the assignment inside the
  // condition.
  if (gpu::Failed(device->CreateInputLayout(elements, 2, code.data(), code.size(), &layout)) ||
      (constants = devobj::MakeBuffer(device, nullptr, sizeof(NormalGenConstants), gpu::BIND_CONSTANT_BUFFER)) == nullptr) {
    release();
    return;
  }

  gpu::RenderTargetView* savedTarget = nullptr;
  gpu::DepthStencilView* savedDepth = nullptr;
  // Saves the caller's target, depth and viewport; the Get call hands back references, which are
  // released after they are restored.
  ctx->OMGetRenderTargets(1, &savedTarget, &savedDepth);
  gpu::Viewport savedViewport;
  uint32_t viewports = 1;
  ctx->RSGetViewports(&viewports, &savedViewport);

  ctx->OMSetRenderTargets(1, &s.snowNormalTarget, nullptr);
  const float flat[4] = {0, 0.5f, 0, 1};
  // Texels that no instance covers keep this clear colour.
  if (s.snowNormalTarget != nullptr) ctx->ClearRenderTargetView(s.snowNormalTarget, flat);
  // The viewport covers the whole 720 × 720 map.
  const gpu::Viewport vp{0, 0, static_cast<float>(kMapSize), static_cast<float>(kMapSize), 0, 1};
  ctx->RSSetViewports(1, &vp);
  ctx->IASetPrimitiveTopology(gpu::Topology::TriangleList);
  ctx->IASetInputLayout(layout);
  ctx->VSSetShader(vs);
  ctx->PSSetShader(ps);
  ctx->HSSetShader(nullptr);
  ctx->DSSetShader(nullptr);
  ctx->GSSetShader(nullptr);
  ctx->SetConstantBuffers(gpu::Stage::Vertex, 0, 1, &constants);

  NormalGenConstants c;
  // A camera at (360, 500, 360) looks straight down with +z as up, through a 720 × 720
  // orthographic box from 1 to 1000, so each texel spans one world unit and x runs from 0 to 720.
  c.View = xm::Transpose(xm::LookToLH({360, 500, 360}, {0, -500, 0}, {0, 0, 1}));
  c.Projection = xm::Transpose(xm::OrthographicLH(720, 720, 1, 1000));
  for (const ModelInstance& m : r.characterInstances) {
    c.World = xm::Transpose(m.world);
    // The whole constant block is rewritten for each instance.
    ctx->UpdateSubresource(constants, 0, nullptr, &c, 0, 0);
    const uint32_t stride = sizeof(MeshVertex), offset = 0;
    ctx->IASetVertexBuffers(0, 1, &m.vertexBuffer, &stride, &offset);
    ctx->IASetIndexBuffer(m.indexBuffer, gpu::Format::R32_UINT, 0);
    ctx->DrawIndexed(m.indexCount, 0, 0);
  }

  // The saved target and viewport go back before the references are released.
  ctx->OMSetRenderTargets(1, &savedTarget, savedDepth);
  if (viewports > 0) ctx->RSSetViewports(1, &savedViewport);
  gpu::SafeRelease(savedTarget);
  gpu::SafeRelease(savedDepth);
  release();
}

}  // namespace

// The processor-side flakes are set up before the device check, so they exist even when this
// returns false. The flake picture is optional and its result is ignored.
bool SnowInitParticles(dxsystem_dx11& r) {
  SnowfallBlock& f = r.snowfall;
  gpu::Device* device = r.m_pDevice;
  f.snowParticleCount = 500;
  f.snowTime = 0;
  f.snowRandom.seed(WorldRandomSeed());
  LoadArchiveDds(device, "SnowParticle.dds", &f.snowParticleView);  // optional
  f.snowParticles.assign(500, SnowParticle{});
  for (SnowParticle& p : f.snowParticles) {
    SnowSpawnParticle(f.snowRandom, p, {0, 10, 0});
    // Each starting age is a random fraction of that flake's lifetime, set through SnowUniform, so
    // the first flakes do not all expire together.
    p.age = SnowUniform(f.snowRandom) * p.lifetime;
  }
  if (device == nullptr) return false;
  const gpu::BlendDesc blend = devobj::Blending(gpu::Blend::SrcAlpha, gpu::Blend::InvSrcAlpha);
  const gpu::DepthStencilDesc depth = devobj::DepthTest(gpu::ComparisonFunc::Less, false);
  const gpu::RasterizerDesc raster = devobj::NoCulling(true);
  // Any failure returns false, and the objects made so far stay for SnowRelease.
  if ((f.snowParticleVertexBuffer = MakeDynamicBuffer(device, 500 * sizeof(SnowParticle), gpu::BIND_VERTEX_BUFFER)) ==
          nullptr ||
      (f.snowParticleConstants = devobj::MakeBuffer(device, nullptr, 256, gpu::BIND_CONSTANT_BUFFER)) == nullptr ||
      (f.snowLightConstants = devobj::MakeBuffer(device, nullptr, 64, gpu::BIND_CONSTANT_BUFFER)) == nullptr ||
      gpu::Failed(device->CreateBlendState(&blend, &f.snowAlphaBlendState)) ||
      gpu::Failed(device->CreateDepthStencilState(&depth, &f.snowDepthState)) ||
      gpu::Failed(device->CreateRasterizerState(&raster, &f.snowRasterState)))
    return false;
  // These settings are written once; SnowUpdateParticles rewrites the matrices, the time, the
  // player position and the light direction each frame but never these.
  CrystallineSnowParametersVSGS_Snow& k = FlakeParams(f);
  k.atmosphericSettings = {0.98f, 1, 0.5f, 0};
  k.stormIntensity = {3, 2, 0, 0};
  CrystallineSnowParametersPS_Snow& l = LightParams(f);
  l.ambientLightColor = {0.1f, 0.1f, 0.15f, 1};
  l.directionalLightColor = {0.8f, 0.8f, 0.7f, 1};
  l.directionalLightDirection = {0.577f, -0.577f, 0.577f, 0};
  l.snowflakeProperties = {0.6f, 1.31f, 0, 1.5f};
  return true;
}

// Makes two height maps and two footprint maps, each 720² single floats that can be read and
// written by compute, plus a normal target in the back buffer's format.
bool SnowCreateMapTargets(dxsystem_dx11& r) {
  SnowSystemBlock& s = r.snow;
  const uint32_t simBinding = gpu::BIND_SHADER_RESOURCE | gpu::BIND_UNORDERED_ACCESS;
  for (int i = 0; i < 2; ++i) {
    if (!MakeTargetTexture(r.m_pDevice, kMapSize, kMapSize, gpu::Format::R32_FLOAT, simBinding, nullptr,
                           &s.snowHeightMapViews[i], &s.snowHeightMapUavs[i]) ||
        !MakeTargetTexture(r.m_pDevice, kMapSize, kMapSize, gpu::Format::R32_FLOAT, simBinding, nullptr,
                           &s.snowFootprintMapViews[i], &s.snowFootprintMapUavs[i]))
      return false;
  }
  return MakeTargetTexture(r.m_pDevice, kMapSize, kMapSize, r.backBufferFormat, kColourTarget, &s.snowNormalTarget,
                           &s.snowNormalView);
}

bool SnowInit(dxsystem_dx11& r) {
  SnowSystemBlock& s = r.snow;
  gpu::Device* device = r.m_pDevice;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  // The device, the context and the map targets come first; everything below needs them.
  if (device == nullptr || ctx == nullptr || !SnowCreateMapTargets(r)) return false;
  if (!CreateComputeShaderFromResource(411, device, &s.snowClearProgram) ||
      !CreateComputeShaderFromResource(412, device, &s.snowStepProgram))
    return false;
  LoadArchiveDds(device, "cubemap.dds", &s.snowCubeView);               // optional
  LoadArchiveDds(device, "snowfootprint.dds", &s.snowFootprintView);  // optional
  s.strideDistance = 0;
  s.nextFootLeft = true;

  // The clear kernel resets all four maps at once in 45 × 45 groups, and they are unbound
  // afterwards.
  ctx->CSSetShader(s.snowClearProgram);
  gpu::UnorderedAccessView* const maps[4] = {s.snowHeightMapUavs[0], s.snowHeightMapUavs[1],
                                             s.snowFootprintMapUavs[0], s.snowFootprintMapUavs[1]};
  ctx->CSSetUnorderedAccessViews(0, 4, maps);
  ctx->Dispatch(kMapGroups, kMapGroups, 1);
  gpu::UnorderedAccessView* const none[4] = {};
  ctx->CSSetUnorderedAccessViews(0, 4, none);
  ctx->CSSetShader(nullptr);

  // The simulation buffer is 1104 bytes and the surface buffer 448 bytes; both are rewritten by
  // UploadDiscard.
  if ((s.snowSimConstants = MakeDynamicBuffer(device, 1104, gpu::BIND_CONSTANT_BUFFER)) == nullptr ||
      (s.snowSurfaceConstants = MakeDynamicBuffer(device, 448, gpu::BIND_CONSTANT_BUFFER)) == nullptr)
    return false;
  s.snowSimParams = SnowSimParams{};
  // The normal map is drawn once here, and SnowUpdateMaps redraws it later.
  DrawNormalMap(r);
  r.worldUnitDraws[WORLD_ICE_AND_SNOW] = 1;
  return true;
}

bool SnowInitCharacterConstants(dxsystem_dx11& r) {
  r.snow.snowCharacterConstants = MakeDynamicBuffer(r.m_pDevice, sizeof(CBufferForCharacter), gpu::BIND_CONSTANT_BUFFER);
  return r.snow.snowCharacterConstants != nullptr;
}

void SnowRelease(dxsystem_dx11& r) {
  SnowSystemBlock& s = r.snow;
  gpu::SafeRelease(s.snowClearProgram);
  gpu::SafeRelease(s.snowStepProgram);
  for (int i = 0; i < 2; ++i) {
    gpu::SafeRelease(s.snowHeightMapViews[i]);
    gpu::SafeRelease(s.snowHeightMapUavs[i]);
    gpu::SafeRelease(s.snowFootprintMapViews[i]);
    gpu::SafeRelease(s.snowFootprintMapUavs[i]);
  }
  gpu::SafeRelease(s.snowNormalView);
  gpu::SafeRelease(s.snowNormalTarget);
  gpu::SafeRelease(s.snowFootprintView);
  gpu::SafeRelease(s.snowSimConstants);
  gpu::SafeRelease(s.snowSurfaceConstants);
  gpu::SafeRelease(s.snowCubeView);
  SnowfallBlock& f = r.snowfall;
  gpu::SafeRelease(f.snowParticleView);
  gpu::SafeRelease(f.snowParticleVertexBuffer);
  gpu::SafeRelease(f.snowParticleConstants);
  gpu::SafeRelease(f.snowLightConstants);
  gpu::SafeRelease(f.snowAlphaBlendState);
  gpu::SafeRelease(f.snowDepthState);
  gpu::SafeRelease(f.snowRasterState);
  gpu::SafeRelease(s.snowCharacterConstants);
}

// The stage image is not read; the normal map is redrawn from r.characterInstances.
void SnowUpdateMaps(dxsystem_dx11& r, const StageImage&) { DrawNormalMap(r); }

void SnowStampFootprints(dxsystem_dx11& r, float step, const xm::float4* feet, int footCount) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  SnowSystemBlock& s = r.snow;
  if (ctx == nullptr) return;
  // Empties the first 15 views in four stages, so no map is still bound as input when it is bound
  // for writing below.
  gpu::ShaderResourceView* const none[15] = {};
  for (gpu::Stage stage : {gpu::Stage::Vertex, gpu::Stage::Hull, gpu::Stage::Domain, gpu::Stage::Pixel})
    ctx->SetShaderResources(stage, 0, 15, none);
  CBufferSimParams params;
  FillSimParams(s, step, feet, footCount, params);
  UploadDiscard(ctx, s.snowSimConstants, &params, sizeof params);
  ctx->SetConstantBuffers(gpu::Stage::Compute, 0, 1, &s.snowSimConstants);
  // Borrows the tessellation effect's sampler for the step kernel.
  gpu::SamplerState* sampler = g_shaderManager.slot(EFFECT_SNOW_TESSELLATION).sampler0;
  ctx->SetSamplers(gpu::Stage::Compute, 0, 1, &sampler);

  // Toggles the pair: with index 0 the kernel reads maps 0 and writes maps 1, then the index
  // becomes 1 so CurrentHeight returns map 1.
  const int next = (s.snowMapIndex + 1) % 2;
  ctx->CSSetShader(s.snowStepProgram);
  gpu::ShaderResourceView* const inputs[4] = {s.snowNormalView, CurrentHeight(s), CurrentFootprint(s),
                                              s.snowFootprintView};
  ctx->SetShaderResources(gpu::Stage::Compute, 0, 4, inputs);
  gpu::UnorderedAccessView* const outputs[2] = {s.snowHeightMapUavs[next], s.snowFootprintMapUavs[next]};
  ctx->CSSetUnorderedAccessViews(0, 2, outputs);
  ctx->Dispatch(kMapGroups, kMapGroups, 1);
  gpu::UnorderedAccessView* const noUav[2] = {};
  ctx->CSSetUnorderedAccessViews(0, 2, noUav);
  ctx->SetShaderResources(gpu::Stage::Compute, 0, 4, none);
  ctx->CSSetShader(nullptr);
  s.snowMapIndex = next;
}

void SnowUpdateFootsteps(dxsystem_dx11& r, float step, xm::float3 position) {
  xm::float4 footprint;
  const int laid = AdvanceFootsteps(r.snow, step, position, footprint);
  // The step runs on every call, including when no footprint is laid, so the maps advance one
  // simulation step per call.
  SnowStampFootprints(r, step, &footprint, laid);
}

void SnowDrawObjects(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr || g_shaderManager.BeginEffect(EFFECT_SNOW_TESSELLATION) == nullptr) return;
  SnowSystemBlock& s = r.snow;
  // The current footprint and height maps go to domain slots 1 and 2, and to pixel slots 1 and 2
  // below.
  gpu::ShaderResourceView* const domain[2] = {CurrentFootprint(s), CurrentHeight(s)};
  ctx->SetShaderResources(gpu::Stage::Domain, 1, 2, domain);
  gpu::ShaderResourceView* const pixel[7] = {nullptr, CurrentFootprint(s), CurrentHeight(s), nullptr,
                                             s.snowNormalView, r.shadowMapSRV, s.snowCubeView};
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, 7, pixel);
  CBufferPerFrame_Snow& p = SurfaceParams(s);
  DrawListItems(r, IsWorldObjectItem, kWalkOnChange, [&](const DrawItem& item) {
    FillLitObjectFields(r, item, p);
    p.LightViewProjection = xm::Transpose(item.shadowTexture);
    p.Time = 0;
    p.MaxTessellationFactor = TessellationFactorFor(r, 32);
    // A goal spot carries no snow layer of its own (its program then only dusts it).
    p.SnowDisplacementScale = item.modelHandle == s.goalSpotModel ? 0.0f : 0.1f;
    p.Alpha = item.alpha;
    p.StageOrigin = s.snowStageOrigin;
    p.StageSize = s.snowStageSize;
    // The surface block is uploaded and bound to all four stages before each item.
    UploadDiscard(ctx, s.snowSurfaceConstants, s.snowSurfaceParams, sizeof s.snowSurfaceParams);
    for (gpu::Stage stage : {gpu::Stage::Vertex, gpu::Stage::Hull, gpu::Stage::Domain, gpu::Stage::Pixel})
      ctx->SetConstantBuffers(stage, 0, 1, &s.snowSurfaceConstants);
  });
}

void SnowDrawCharacters(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr || g_shaderManager.BeginEffect(EFFECT_SNOW_CHARACTER) == nullptr) return;
  SnowSystemBlock& s = r.snow;
  // Borrows the Scrap normal and specular pictures, which ScrapInitParticles loads.
  gpu::ShaderResourceView* const pixel[7] = {nullptr, r.scrap.scrapNormalView, r.scrap.scrapSpecularView, nullptr,
                                             nullptr, r.shadowMapSRV, s.snowCubeView};
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, 7, pixel);
  CBufferPerFrame_Snow& p = SurfaceParams(s);
  ctx->IASetPrimitiveTopology(gpu::Topology::TriangleList);
  DrawListItems(r, IsCharacterItem, kWalkEveryItem, [&](const DrawItem& item) {
    // Only World and LightViewProjection are rewritten here, so the rest of the surface block
    // keeps the values SnowDrawObjects stored last.
    p.World = xm::Transpose(item.world);
    p.LightViewProjection = xm::Transpose(item.world * item.lightView * item.lightProjection);
    // Binding happens only when the upload succeeds.
    if (UploadDiscard(ctx, s.snowSurfaceConstants, s.snowSurfaceParams, sizeof s.snowSurfaceParams)) {
      ctx->SetConstantBuffers(gpu::Stage::Vertex, 0, 1, &s.snowSurfaceConstants);
      ctx->SetConstantBuffers(gpu::Stage::Pixel, 0, 1, &s.snowSurfaceConstants);
    }
    CBufferForCharacter c{};
    // Built from r.currentWorld, not item.world, so each character item in the pass gets this same
    // matrix.
    c.CharWorldViewProjection = xm::Transpose(r.currentWorld * r.currentView * r.currentProjection);
    c.SnowLevel = s.snowCover;
    if (UploadDiscard(ctx, s.snowCharacterConstants, &c, sizeof c)) {
      ctx->SetConstantBuffers(gpu::Stage::Vertex, 1, 1, &s.snowCharacterConstants);
      ctx->SetConstantBuffers(gpu::Stage::Pixel, 1, 1, &s.snowCharacterConstants);
    }
  });
}

void SnowUpdateParticles(dxsystem_dx11& r, float step, xm::float3 centre) {
  SnowfallBlock& f = r.snowfall;
  f.snowTime += step;
  // The flakes age and respawn around `centre`, the player position that also goes into the block
  // below.
  AgeSnowParticles(f.snowParticles, f.snowRandom, step, centre);
  CrystallineSnowParametersVSGS_Snow& k = FlakeParams(f);
  k.worldMatrixSnow = xm::float4x4::Identity();
  k.viewMatrixSnow = xm::Transpose(r.currentView);
  k.projectionMatrixSnow = xm::Transpose(r.currentProjection);
  // x holds the total snow time, y the step.
  k.systemTime = {f.snowTime, step, 0, 0};
  k.playerPosition = {centre.x, centre.y, centre.z, 1};
  LightParams(f).directionalLightDirection = SnowLightDirection(f.snowTime);
}

void SnowDrawParticles(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  SnowfallBlock& f = r.snowfall;
  if (ctx == nullptr) return;
  // Depth and raster are reset before the effect check, so this reset also happens when the effect
  // is missing.
  ctx->OMSetDepthStencilState(nullptr, 1);
  ctx->RSSetState(nullptr);
  EffectSlot* slot = g_shaderManager.BeginEffect(EFFECT_SNOW_PARTICLE);
  if (slot == nullptr) return;
  const float zero[4] = {0, 0, 0, 0};
  ctx->OMSetBlendState(f.snowAlphaBlendState, zero, 0xFFFFFFFFu);
  ctx->OMSetDepthStencilState(f.snowDepthState, 1);
  ctx->RSSetState(f.snowRasterState);

  // Draws at most the smaller of snowParticleCount and the list size, so the upload stays within
  // the list.
  const int32_t count = std::min<int32_t>(f.snowParticleCount, static_cast<int32_t>(f.snowParticles.size()));
  if (count > 0) UploadDiscard(ctx, f.snowParticleVertexBuffer, f.snowParticles.data(), count * sizeof(SnowParticle));
  const uint32_t stride = sizeof(SnowParticle), offset = 0;
  ctx->IASetVertexBuffers(0, 1, &f.snowParticleVertexBuffer, &stride, &offset);
  ctx->IASetPrimitiveTopology(gpu::Topology::PointList);

  if (f.snowParticleConstants != nullptr)
    ctx->UpdateSubresource(f.snowParticleConstants, 0, nullptr, f.snowParticleParams, 0, 0);
  if (f.snowLightConstants != nullptr)
    ctx->UpdateSubresource(f.snowLightConstants, 0, nullptr, f.snowLightParams, 0, 0);
  // Flake constants go to slot 4 of the vertex and geometry stages and the light constants to
  // pixel slot 1; the flake picture is bound only when both it and the sampler exist.
  ctx->SetConstantBuffers(gpu::Stage::Vertex, 4, 1, &f.snowParticleConstants);
  ctx->SetConstantBuffers(gpu::Stage::Geometry, 4, 1, &f.snowParticleConstants);
  ctx->SetConstantBuffers(gpu::Stage::Pixel, 1, 1, &f.snowLightConstants);
  if (f.snowParticleView != nullptr && slot->sampler0 != nullptr) {
    ctx->SetShaderResources(gpu::Stage::Pixel, 4, 1, &f.snowParticleView);
    ctx->SetSamplers(gpu::Stage::Pixel, 4, 1, &slot->sampler0);
  }
  if (count > 0) ctx->Draw(static_cast<uint32_t>(count), 0);

  // Puts defaults back and the topology back to triangle lists for the passes that follow.
  ctx->GSSetShader(nullptr);
  ctx->RSSetState(nullptr);
  ctx->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
  ctx->IASetPrimitiveTopology(gpu::Topology::TriangleList);
  ctx->OMSetDepthStencilState(nullptr, 1);
  ctx->VSSetShader(nullptr);
  ctx->PSSetShader(nullptr);
}
