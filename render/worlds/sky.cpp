// The Sky world: the stage drawn into its own pictures, rings bending the scene, a wind pass
// over the frame and particles simulated on the graphics card.
#include "render/worlds/sky.h"

#include <random>
#include <vector>

#include "platform/sys/debug_output.h"
#include "render/device_objects.h"
#include "render/dxsystem_dx11.h"
#include "render/shader_manager.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "render/worlds/world_item_draw.h"
#include "render/worlds/world_resources.h"
#include "render/worlds/world_textures.h"

namespace {

// Byte size of one particle record in the two structured buffers.
constexpr uint32_t kParticleStride = 48;
// Edge of the noise volume: 64 × 64 × 64 texels of 4 bytes, 1,048,576 bytes in all.
constexpr int kNoiseSize = 64;

// One generator for the whole process, seeded from WorldRandomSeed on its first call and advanced
// by every ring update after that.
std::mt19937& DeviceSeeded() {
  static std::mt19937 g{WorldRandomSeed()};
  return g;
}

bool CreateNoiseVolume(dxsystem_dx11& r) {
  SkyBlock& s = r.sky;
  std::mt19937 g{WorldRandomSeed()};
  std::vector<uint8_t> bytes(kNoiseSize * kNoiseSize * kNoiseSize * 4);
  // Keeps the top 8 bits of each 32-bit draw.
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(g() >> 24);
  gpu::Texture3DDesc d;
  d.width = d.height = d.depth = kNoiseSize;
  d.format = gpu::Format::R8G8B8A8_UNORM;
  d.usage = gpu::Usage::Immutable;
  d.bindFlags = gpu::BIND_SHADER_RESOURCE;
  // Row pitch 64 * 4 = 256 bytes, slice pitch 64 * 64 * 4 = 16,384 bytes.
  const gpu::SubresourceData init{bytes.data(), kNoiseSize * 4, kNoiseSize * kNoiseSize * 4};
  if (gpu::Failed(r.m_pDevice->CreateTexture3D(&d, &init, &s.noiseVolumeTexture))) return false;
  gpu::ShaderResourceViewDesc v;
  v.format = d.format;
  v.dimension = gpu::ViewDimension::Texture3D;
  v.mipLevels = 1;
  return !gpu::Failed(r.m_pDevice->CreateShaderResourceView(s.noiseVolumeTexture, &v, &s.noiseVolumeView));
}

// A picture in the back buffer's format that can be drawn into and read.
bool CreateTarget(dxsystem_dx11& r, uint32_t w, uint32_t h, gpu::Texture2D** tex, gpu::RenderTargetView** target,
                  gpu::ShaderResourceView** view) {
  // No depth view is requested.
  return MakeTargetTexture(r.m_pDevice, w, h, r.backBufferFormat, kColourTarget, target, view, nullptr, tex);
}

bool CreateRingQuad(dxsystem_dx11& r) {
  // A square from -1 to 1 in x and y at z = 0 with its normal on -z; uv runs from (0,0) at the top
  // left to (1,1) at the bottom right. SkyDrawRings reads these vertices with a stride of 32.
  const MeshVertex v[4] = {{{-1, 1, 0}, {0, 0, -1}, {0, 0}},
                           {{1, 1, 0}, {0, 0, -1}, {1, 0}},
                           {{-1, -1, 0}, {0, 0, -1}, {0, 1}},
                           {{1, -1, 0}, {0, 0, -1}, {1, 1}}};
  // Two triangles, 0-1-2 and 2-1-3.
  const uint32_t idx[6] = {0, 1, 2, 2, 1, 3};
  MeshRecord& q = r.sky.ringQuad;
  q.vertexBuffer = devobj::MakeBuffer(r.m_pDevice, v, sizeof v, gpu::BIND_VERTEX_BUFFER);
  q.indexBuffer = devobj::MakeBuffer(r.m_pDevice, idx, sizeof idx, gpu::BIND_INDEX_BUFFER);
  q.indexCount = 6;
  return q.vertexBuffer != nullptr && q.indexBuffer != nullptr;
}

// Turns off depth and stencil testing for the full-screen post pass.
bool CreateDepthOffState(dxsystem_dx11& r) {
  gpu::DepthStencilDesc off;
  off.depthEnable = false;
  off.depthWriteAll = false;
  off.stencilEnable = false;
  return !gpu::Failed(r.m_pDevice->CreateDepthStencilState(&off, &r.sky.skyDepthOffState));
}

// The simulation effect with its constants written; null when it or its step kernel is missing.
EffectSlot* BeginSimulation(dxsystem_dx11& r, const SkyParticleCBuffer* constants) {
  EffectSlot* slot = g_shaderManager.BeginEffect(EFFECT_SKY_PARTICLE_SIM);
  // Needs the step kernel even during setup, which runs extraCompute1, so setup also fails when
  // only the step kernel is missing.
  if (slot == nullptr || slot->extraCompute2 == nullptr) return nullptr;
  // Null constants skip the upload and leave the buffer's earlier contents in place.
  if (constants != nullptr) UploadDiscard(r.m_pImmediateContext, slot->constantBuffer, constants, sizeof *constants);
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  ctx->SetSamplers(gpu::Stage::Compute, 0, 1, &slot->sampler0);
  ctx->SetConstantBuffers(gpu::Stage::Compute, 0, 1, &slot->constantBuffer);
  return slot;
}

SkyParticleCBuffer SimulationConstants(float step, float elapsed) {
  SkyParticleCBuffer c{};
  c.DeltaTime = step;
  c.ElapsedTime = elapsed;
  // The bounds span ±360 in x and z and -15 to 50 in y; w is unused and set to 0.
  c.BoundingBoxMin = {-360, -15, -360, 0};
  c.BoundingBoxMax = {360, 50, 360, 0};
  return c;
}

// Empties UAV slots 0 and 1, compute view slot 0 and the compute program, so the particle buffers
// can be bound as views by the draw.
void ClearComputeBindings(gpu::DeviceContext* ctx) {
  gpu::UnorderedAccessView* noUav[2] = {};
  ctx->CSSetUnorderedAccessViews(0, 2, noUav, nullptr);
  gpu::ShaderResourceView* noView = nullptr;
  ctx->SetShaderResources(gpu::Stage::Compute, 0, 1, &noView);
  ctx->CSSetShader(nullptr);
}

// Builds two buffers of 5000 records of 48 bytes that take turns as input and output, then has the
// first kernel fill buffer 0 in 20 groups.
bool SkyInitParticles(dxsystem_dx11& r) {
  SkyBlock& s = r.sky;
  s.particleCount = kSkyParticleCount;
  s.particleCurrent = 0;
  for (int i = 0; i < 2; ++i)
    if (!MakeStructuredBuffer(r.m_pDevice, kParticleStride, kSkyParticleCount, nullptr, &s.particleBuffers[i],
                              &s.particleViews[i], &s.particleUavs[i]))
      return false;
  const SkyParticleCBuffer constants = SimulationConstants(0.0f, 0.0f);
  EffectSlot* slot = BeginSimulation(r, &constants);
  if (slot == nullptr) return false;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  ctx->CSSetShader(slot->extraCompute1);
  // Buffer 0 goes in UAV slot 1, the slot the step kernel writes its output to.
  ctx->CSSetUnorderedAccessViews(1, 1, &s.particleUavs[0], nullptr);
  ctx->Dispatch(kSkyParticleGroups, 1, 1);
  ClearComputeBindings(ctx);
  return true;
}

}  // namespace

// Every matrix is transposed before packing. `pcfOffsets` must hold at least 12 entries, and
// cIsCharacter is exactly 1 or 0.
void PackSkyObject(const DrawItem& item, xm::float3 eye, const xm::float4* pcfOffsets, float animClock,
                   xm::float2 screen, xm::float3 characterPos, SkyConstantBuffer& block) {
  block.cworld = xm::Transpose(item.world);
  block.wmatrix = xm::Transpose(item.worldViewProjection);
  block.lmatrix = xm::Transpose(item.shadowTexture);
  block.cview = xm::Transpose(item.view);
  block.cproj = xm::Transpose(item.projection);
  block.clightdir = item.lightVector;
  block.ccamerapos = {eye.x, eye.y, eye.z, 1.0f};
  for (int i = 0; i < 12; ++i) block.cpcfOffsets[i] = pcfOffsets[i];
  block.cTime = animClock;
  block.cAlpha = item.alpha;
  block.cScreenSize = screen;
  block.cCharacterPos = characterPos;
  block.cIsCharacter = item.isCharacter != 0 ? 1.0f : 0.0f;
}

// view * projection is computed once. wmatrix is the ring's world times that product; invViewProj
// is stored without transposing, unlike the other matrices.
void PackSkyRing(const SkyRing& ring, const xm::float4x4& view, const xm::float4x4& projection, xm::float3 eye,
                 float animClock, SkyRingConstantBuffer& block) {
  const xm::float4x4 viewProjection = view * projection;
  block.wmatrix = xm::Transpose(ring.world * viewProjection);
  block.cworld = xm::Transpose(ring.world);
  block.invViewProj = xm::Inverse(viewProjection);
  block.cview = xm::Transpose(view);
  block.cproj = xm::Transpose(projection);
  block.ccamerapos = {eye.x, eye.y, eye.z, 1.0f};
  block.cTime = animClock;
}

// Creates in order the noise volume, two scene pictures at screen size, the depth-off state, four
// pictures, a half-size occlusion target, the ring quad and the particles. The first failure
// returns false and leaves what was made for SkyRelease; WORLD_SKY is marked only after full
// success.
bool SkyInit(dxsystem_dx11& r) {
  SkyBlock& s = r.sky;
  if (r.m_pDevice == nullptr || !CreateNoiseVolume(r)) return false;
  const uint32_t w = static_cast<uint32_t>(r.screenWidth), h = static_cast<uint32_t>(r.screenHeight);
  for (int i = 0; i < 2; ++i)
    if (!CreateTarget(r, w, h, &s.skySceneTextures[i], &s.skySceneTargets[i], &s.skySceneViews[i])) return false;
  if (!CreateDepthOffState(r)) return false;
  if (!LoadRequiredDds(r.m_pDevice, "distortion.dds", &s.distortionView) ||
      !LoadRequiredDds(r.m_pDevice, "wind_noise.dds", &s.windNoiseView) ||
      !LoadRequiredDds(r.m_pDevice, "spark.dds", &s.skySparkView) ||
      !LoadArchiveDds(r.m_pDevice, "ring_mask.dds", &s.ringMaskView))
    return false;
  // Integer halving, so 1280 × 720 gives 640 × 360 and an odd width rounds down.
  if (!CreateTarget(r, w / 2, h / 2, &s.occlusionTexture, &s.occlusionTarget, &s.occlusionView)) return false;
  if (!CreateRingQuad(r)) {
    DebugOutput("!!!!!!!! ERROR: Failed to create torus mesh !!!!!\n");
    return false;
  }
  if (!SkyInitParticles(r)) {
    DebugOutput("!!!!!!!! ERROR: Failed to SkyInit_Particles !!!!!\n");
    return false;
  }
  r.worldUnitDraws[WORLD_SKY] = 1;
  return true;
}

void SkyRelease(dxsystem_dx11& r) {
  SkyBlock& s = r.sky;
  for (int i = 0; i < 2; ++i) {
    gpu::SafeRelease(s.skySceneViews[i]);
    gpu::SafeRelease(s.skySceneTargets[i]);
    gpu::SafeRelease(s.skySceneTextures[i]);
    gpu::SafeRelease(s.particleBuffers[i]);
    gpu::SafeRelease(s.particleViews[i]);
    gpu::SafeRelease(s.particleUavs[i]);
  }
  gpu::SafeRelease(s.ringMaskView);
  gpu::SafeRelease(s.distortionView);
  gpu::SafeRelease(s.windNoiseView);
  gpu::SafeRelease(s.skySparkView);
  gpu::SafeRelease(s.ringQuad.vertexBuffer);
  gpu::SafeRelease(s.ringQuad.indexBuffer);
  gpu::SafeRelease(s.skyDepthOffState);
  gpu::SafeRelease(s.occlusionTexture);
  gpu::SafeRelease(s.occlusionTarget);
  gpu::SafeRelease(s.occlusionView);
  gpu::SafeRelease(s.noiseVolumeView);
  gpu::SafeRelease(s.noiseVolumeTexture);
  // The rings are plain data, so clearing the list is enough.
  s.skyRings.clear();
}

void SkySpawnRings(dxsystem_dx11& r, int32_t count) {
  // A new generator from the world seed on each call, so the same seed always gives the same ring
  // layout.
  std::mt19937 g{WorldRandomSeed()};
  SkyMakeRings(r.sky.skyRings, count, r.raisedAnchors, g);
}

void SkyUpdateRings(dxsystem_dx11& r, float step) {
  // DeviceSeeded keeps its state between frames, so ring motion does not repeat each tick.
  SkyStepRings(r.sky.skyRings, step, r.sky.animClock, r.orbitEye, DeviceSeeded());
}

void SkySimulateParticles(dxsystem_dx11& r, float step) {
  SkyBlock& s = r.sky;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  // Skipped until SkyInitParticles has made the buffers.
  if (ctx == nullptr || s.particleUavs[0] == nullptr) return;
  const SkyParticleCBuffer constants = SimulationConstants(step, s.animClock);
  EffectSlot* slot = BeginSimulation(r, &constants);
  if (slot == nullptr) return;
  // next = 1 - current toggles 0 and 1. The kernel reads the current buffer in slot 0 and writes
  // the other in slot 1; current then becomes next, so the draw reads the newest state.
  const int32_t next = 1 - s.particleCurrent;
  ctx->CSSetShader(slot->extraCompute2);
  ctx->SetShaderResources(gpu::Stage::Compute, 0, 1, &s.noiseVolumeView);
  gpu::UnorderedAccessView* uavs[2] = {s.particleUavs[s.particleCurrent], s.particleUavs[next]};
  ctx->CSSetUnorderedAccessViews(0, 2, uavs, nullptr);
  // Rounds up to whole groups of 256: 5000 particles give 20 groups.
  ctx->Dispatch((static_cast<uint32_t>(s.particleCount) + 255) / 256, 1, 1);
  ClearComputeBindings(ctx);
  s.particleCurrent = next;
}

void SkyBeginScene(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr || r.sky.skySceneTargets[0] == nullptr) return;
  // The stage is drawn into scene picture 0 with the main depth, not into the back buffer.
  ctx->OMSetRenderTargets(1, &r.sky.skySceneTargets[0], r.mainDSV);
  const float sky[4] = {0.1f, 0.2f, 0.4f, 1.0f};
  ctx->ClearRenderTargetView(r.sky.skySceneTargets[0], sky);
  // Depth is cleared to 1, the far value, so the Less tests that follow pass on fresh geometry.
  if (r.mainDSV != nullptr) ctx->ClearDepthStencilView(r.mainDSV, gpu::CLEAR_DEPTH, 1.0f, 0);
}

void SkyDrawObjects(dxsystem_dx11& r) {
  EffectSlot* slot = g_shaderManager.BeginEffect(EFFECT_SKY_OBJECT);
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (slot == nullptr || ctx == nullptr) return;
  // Slots 0 and 2 stay empty; 1 is the shadow map, 3 the spark picture, 4 the wind noise.
  gpu::ShaderResourceView* views[5] = {nullptr, r.shadowMapSRV, nullptr, r.sky.skySparkView, r.sky.windNoiseView};
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, 5, views);
  // One static block is reused on every call; PackSkyObject overwrites its fields for each item.
  static SkyConstantBuffer block{};
  const xm::float2 screen{static_cast<float>(r.screenWidth), static_cast<float>(r.screenHeight)};
  DrawListItems(r, IsDrawnItem, kWalkOnChange, [&](const DrawItem& item) {
    // The camera target is passed as the character position.
    PackSkyObject(item, r.orbitEye, r.pcfOffsets, r.sky.animClock, screen, r.cameraTarget, block);
    UploadDiscard(ctx, slot->constantBuffer, &block, sizeof block);
  });
  ClearPixelViews(ctx, 5);
}

void SkyDrawRings(dxsystem_dx11& r) {
  SkyBlock& s = r.sky;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr || s.skySceneTargets[1] == nullptr) return;
  // The second picture starts as a copy of the stage, texel for texel.
  ctx->OMSetRenderTargets(0, nullptr, nullptr);
  // Picture 0 is unbound as a target just above, because a texture that is bound for output cannot
  // be used as a copy source. Both pictures come from CreateTarget with the same size and format,
  // as CopyResource needs.
  ctx->CopyResource(s.skySceneTextures[1], s.skySceneTextures[0]);
  ctx->OMSetRenderTargets(1, &s.skySceneTargets[1], r.mainDSV);
  EffectSlot* slot = g_shaderManager.BeginEffect(EFFECT_SKY_RING);
  if (slot != nullptr) {
    const float factor[4] = {0, 0, 0, 0};
    // Uses the snowfall's alpha blend state (source alpha over inverse source alpha), which
    // SnowInitParticles creates.
    ctx->OMSetBlendState(r.snowfall.snowAlphaBlendState, factor, 0xFFFFFFFFu);
    ctx->RSSetState(r.postProcess.postRasterState);
    const uint32_t stride = 32, offset = 0;
    ctx->IASetVertexBuffers(0, 1, &s.ringQuad.vertexBuffer, &stride, &offset);
    ctx->IASetIndexBuffer(s.ringQuad.indexBuffer, gpu::Format::R32_UINT, 0);
    // Rings sample the untouched picture 0 while drawing onto copy 1, so a ring never reads its
    // own output.
    gpu::ShaderResourceView* views[3] = {s.skySceneViews[0], s.distortionView, s.ringMaskView};
    ctx->SetShaderResources(gpu::Stage::Pixel, 0, 3, views);
    SkyRingConstantBuffer block{};
    for (const SkyRing& ring : s.skyRings) {
      PackSkyRing(ring, r.currentView, r.currentProjection, r.orbitEye, s.animClock, block);
      UploadDiscard(ctx, slot->constantBuffer, &block, sizeof block);
      // Each ring gets its own block upload and one six-index draw of the quad.
      ctx->DrawIndexed(6, 0, 0);
    }
    ClearPixelViews(ctx, 3);
  }
  // The default blend comes back even when the ring effect is missing.
  ctx->OMSetBlendState(r.defaultBlendState, nullptr, 0xFFFFFFFFu);
}

void SkyDrawPostProcess(dxsystem_dx11& r) {
  SkyBlock& s = r.sky;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr) return;
  // Draws onto the back buffer with no depth view.
  ctx->OMSetRenderTargets(1, &r.backBufferRTV, nullptr);
  ctx->OMSetDepthStencilState(s.skyDepthOffState, 0);
  ctx->RSSetState(r.postProcess.postRasterState);
  if (EffectSlot* slot = g_shaderManager.BeginEffect(EFFECT_SKY_POSTPROCESS)) {
    PostEffectConstants c{};
    c.clightdir = r.stagingItem.lightVector;
    c.cTime = s.animClock;
    c.cScreenSize = {static_cast<float>(r.screenWidth), static_cast<float>(r.screenHeight)};
    UploadDiscard(ctx, slot->constantBuffer, &c, sizeof c);
    // Reads picture 1, the stage with its rings, plus the wind noise and the occlusion picture.
    gpu::ShaderResourceView* views[3] = {s.skySceneViews[1], s.windNoiseView, s.occlusionView};
    ctx->SetShaderResources(gpu::Stage::Pixel, 0, 3, views);
    // With no input layout, the four vertices of this full-screen draw take no attributes from a
    // buffer.
    ctx->IASetInputLayout(nullptr);
    ctx->Draw(4, 0);
  }
  // Cleared even when the effect is missing.
  ClearPixelViews(ctx, 3);
  ctx->RSSetState(nullptr);
  ctx->OMSetDepthStencilState(nullptr, 0);
}

void SkyDrawParticles(dxsystem_dx11& r) {
  SkyBlock& s = r.sky;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  EffectSlot* slot = g_shaderManager.BeginEffect(EFFECT_SKY_PARTICLE_DRAW);
  if (slot == nullptr || ctx == nullptr) return;
  CBuffer c{};
  c.ViewProjection = xm::Transpose(r.currentView * r.currentProjection);
  c.CameraPos = EyePosition(r);
  UploadDiscard(ctx, slot->constantBuffer, &c, sizeof c);
  // The Scrap world's spark texture and states serve the particles too.
  ctx->OMSetBlendState(r.scrap.sparkBlendState, nullptr, 0xFFFFFFFFu);
  ctx->OMSetDepthStencilState(r.scrap.sparkDepthState, 0);
  ctx->IASetInputLayout(nullptr);
  ctx->IASetPrimitiveTopology(gpu::Topology::PointList);
  // Reads the buffer that SkySimulateParticles wrote last, the one at particleCurrent.
  ctx->SetShaderResources(gpu::Stage::Vertex, 0, 1, &s.particleViews[s.particleCurrent]);
  ctx->SetShaderResources(gpu::Stage::Pixel, 1, 1, &r.scrap.sparkView);
  // One point per particle, 5000 in all.
  ctx->Draw(static_cast<uint32_t>(s.particleCount), 0);
  ctx->OMSetBlendState(r.defaultBlendState, nullptr, 0xFFFFFFFFu);
  ctx->OMSetDepthStencilState(nullptr, 0);
  gpu::ShaderResourceView* none = nullptr;
  // Empties vertex slot 0 so the next simulation can bind this buffer for writing.
  ctx->SetShaderResources(gpu::Stage::Vertex, 0, 1, &none);
  ctx->SetShaderResources(gpu::Stage::Pixel, 1, 1, &none);
}
