// The Crystal Palace world (6): tessellated, refracting crystal lit by drifting orbs, glittering
// particles simulated on the graphics card, light shafts, a caustics layer and a bloom that
// composes the frame onto the back buffer.
#include <algorithm>
#include <cmath>
#include <vector>

#include "render/device_objects.h"
#include "render/dxsystem_dx11.h"
#include "render/effect_constants.h"
#include "render/settings_record.h"
#include "render/shader_manager.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "render/worlds/crystal_motion.h"
#include "render/worlds/world_item_draw.h"
#include "render/worlds/world_resources.h"
#include "render/worlds/world_textures.h"

namespace {

using gpu::SafeRelease;
using gpu::Stage;

// What the world reads from the shared water resources and the post-process scene.
struct CrystalShared {
  // All of these are borrowed from the brick water, the post-process and the scrap blocks;
  // CrystalRelease never releases them.
  gpu::ShaderResourceView* reflection = nullptr;
  gpu::ShaderResourceView* sceneCopy = nullptr;
  gpu::BlendState* alphaBlend = nullptr;
  gpu::DepthStencilState* depthReadOnly = nullptr;
  // The post-process scene, which the main pass draws this world into (see CrystalSceneTarget).
  // The shafts, the caustics and the bloom all read it.
  gpu::RenderTargetView* sceneTarget = nullptr;
  gpu::ShaderResourceView* sceneView = nullptr;
  gpu::BlendState* sparkBlend = nullptr;
  gpu::ShaderResourceView* goalSpots = nullptr;
};

// The pointers are gathered fresh on every call, so objects remade in the other blocks are picked
// up.
CrystalShared Shared(const dxsystem_dx11& r) {
  CrystalShared s;
  s.reflection = r.brick.reflectionView;
  s.sceneCopy = r.brick.sceneCopyView;
  s.alphaBlend = r.brick.alphaBlendState;
  s.depthReadOnly = r.brick.depthReadOnlyState;
  s.sceneTarget = r.postProcess.postSceneTarget;
  s.sceneView = r.postProcess.postSceneView;
  s.sparkBlend = r.scrap.sparkBlendState;
  s.goalSpots = r.brick.goalSpotView;
  return s;
}

// A full-screen pass's programs are there.
bool PassCanDraw(const EffectSlot* slot) {
  // Without both programs the full-screen triangle can't be drawn, and the caller skips or
  // replaces the pass.
  return slot != nullptr && slot->vertexShader != nullptr && slot->pixelShader != nullptr;
}

// One screen-covering triangle from the vertex number, into the bound target.
void DrawTriangle(gpu::DeviceContext* ctx) {
  // No input layout or vertex buffer is needed, since the vertex program places the three corners
  // from the vertex number alone.
  ctx->IASetInputLayout(nullptr);
  ctx->Draw(3, 0);
}

// One screen-covering triangle into `target` of bloom level `level`'s size, reading `view`
// through `sampler`.
void DrawBloomInto(gpu::DeviceContext* ctx, const CrystalBlock& c, gpu::RenderTargetView* target, int level,
                   gpu::ShaderResourceView* view, gpu::SamplerState* sampler) {
  // Binds the target without depth, uses the level's viewport, reads one view and then draws.
  // Pixel view 0 is unbound afterwards so that texture can be a target again in the next step.
  ctx->OMSetRenderTargets(1, &target, nullptr);
  ctx->RSSetViewports(1, &c.bloomViewports[level]);
  ctx->SetShaderResources(Stage::Pixel, 0, 1, &view);
  ctx->SetSamplers(Stage::Pixel, 0, 1, &sampler);
  DrawTriangle(ctx);
  ClearPixelViews(ctx, 1);
}

void DrawBloomLevel(gpu::DeviceContext* ctx, const CrystalBlock& c, int level, gpu::ShaderResourceView* view,
                    gpu::SamplerState* sampler) {
  DrawBloomInto(ctx, c, c.bloomTargets[level], level, view, sampler);
}

// Characters get only the shared fields (matrices, light, orbs). Objects also get the crystal's
// optical values and an emissive colour that swings with f = 0.5 + 0.5·sin(0.5·time). At time 0, f
// = 0.5, giving (0.15, 0, 0.15). At time π, f = 1, giving pure blue 0.3. At time 3π, f = 0, giving
// pure red 0.3.
void FillCrystalBlock(const dxsystem_dx11& r, const DrawItem& item, CBufferForCrystalRendering& b) {
  const CrystalBlock& c = r.crystal;
  b.World = xm::Transpose(item.world);
  b.WorldViewProjection = xm::Transpose(item.worldViewProjection);
  b.LightViewProjection = xm::Transpose(item.shadowTexture);
  b.LightDir = item.lightVector;
  b.CameraPos = EyePosition(r);
  for (int i = 0; i < 12; ++i) b.pcfOffsets[i] = r.pcfOffsets[i];
  b.Time = c.crystalTime;
  b.Alpha = item.alpha;
  if (item.isCharacter == 0) {
    const float f = 0.5f + 0.5f * std::sin(0.5f * c.crystalTime);
    b.MaxTessellationFactor = TessellationFactorFor(r, 6);
    b.DisplacementScale = 0;
    b.RefractiveIndexRatio = 0.833333f;
    b.ChromaticAberrationStrength = 0.015f;
    b.FresnelPower = 4;
    b.InternalDiffusionStrength = 0.6f;
    b.RefractionStrength = 1.5f;
    b.EmissiveColor = {0.3f * (1 - f), 0, 0.3f * f, 0};
    b.EmissiveIntensity = 0.15f;
  }
  b.ActiveLightOrbs = static_cast<int32_t>(c.crystalOrbs.size());
  // Each orb is packed as its position with the radius in w, and its colour with the intensity in
  // w. The copy stops at kCrystalOrbLimit.
  for (size_t i = 0; i < c.crystalOrbs.size() && i < kCrystalOrbLimit; ++i) {
    const CrystalOrb& o = c.crystalOrbs[i];
    b.LightOrbPositions[i] = {o.position.x, o.position.y, o.position.z, o.radius};
    b.LightOrbColors[i] = {o.red, o.green, o.blue, o.intensity};
  }
}

// Binds pixel slots 0 to 7: slot 0 stays empty, then normal, specular, reflection, scene copy,
// shadow map, noise and goal spots. Reflection-category items get no reflection view, since they
// are the ones drawn into the reflection target.
void BindCrystalViews(gpu::DeviceContext* ctx, const dxsystem_dx11& r, const DrawItem& item) {
  const CrystalShared shared = Shared(r);
  gpu::ShaderResourceView* views[8] = {nullptr,
                                       r.crystal.crystalNormalView,
                                       r.crystal.crystalSpecularView,
                                       item.category == DRAW_CATEGORY_REFLECTION ? nullptr : shared.reflection,
                                       shared.sceneCopy,
                                       r.shadowMapSRV,
                                       r.crystal.crystalNoiseView,
                                       shared.goalSpots};
  ctx->SetShaderResources(Stage::Pixel, 0, 8, views);
}

// Makes four bloom levels, each half the size of the one before. With integer halving, 1920×1080
// gives 960×540, 480×270, 240×135 and 120×67. Each level has its own target and an "across" target
// for the horizontal blur. A failure only turns ok false: the remaining levels and all four
// viewports are still made.
bool MakeBloomLevels(dxsystem_dx11& r) {
  CrystalBlock& c = r.crystal;
  uint32_t w = static_cast<uint32_t>(r.screenWidth), h = static_cast<uint32_t>(r.screenHeight);
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    w /= 2;
    h /= 2;
    ok = MakeTargetTexture(r.m_pDevice, w, h, r.backBufferFormat, kColourTarget, &c.bloomTargets[i], &c.bloomViews[i],
                           nullptr, &c.bloomTextures[i]) &&
         ok;
    ok = MakeTargetTexture(r.m_pDevice, w, h, r.backBufferFormat, kColourTarget, &c.bloomAcrossTargets[i],
                           &c.bloomAcrossViews[i], nullptr, &c.bloomAcrossTextures[i]) &&
         ok;
    c.bloomViewports[i] = {0, 0, static_cast<float>(w), static_cast<float>(h), 0, 1};
  }
  return ok;
}

// Fills every particle on the CPU from the snowfall's random generator. It then makes one
// structured buffer with a view for the draw and an unordered view for the compute simulation.
void MakeParticleBuffer(dxsystem_dx11& r) {
  CrystalBlock& c = r.crystal;
  std::vector<CrystalParticle> particles(kCrystalParticleCount);
  for (CrystalParticle& p : particles) FillCrystalParticle(p, r.snowfall.snowRandom, c.crystalRealDistribution);
  MakeStructuredBuffer(r.m_pDevice, sizeof(CrystalParticle), kCrystalParticleCount, particles.data(),
                       &c.crystalParticleBuffer, &c.crystalParticleView, &c.crystalParticleUav);
}

}  // namespace

// Only when the stage is the Crystal Palace, effects are on and the unit draws it does the main
// pass go into the post-process scene. CrystalDrawBloom then composes that scene onto the back
// buffer.
gpu::RenderTargetView* CrystalSceneTarget(const dxsystem_dx11& r) {
  const bool drawn = r.stageWorld == WORLD_CRYSTAL_PALACE && RendererRecord().effects != 0 && WorldUnitDraws(r, WORLD_CRYSTAL_PALACE);
  return drawn ? r.postProcess.postSceneTarget : nullptr;
}

// Resets the clock, the orb spawn timer and the orbs, then loads the three crystal maps. The chain
// stops at the first load that fails. The world is marked as drawn by its unit only in
// CrystalInitParticles.
bool CrystalInit(dxsystem_dx11& r) {
  CrystalBlock& c = r.crystal;
  c.crystalTime = 0;
  c.orbSpawnTimer = 0;
  c.crystalOrbs.clear();
  return LoadArchiveDds(r.m_pDevice, "crystal_normal.dds", &c.crystalNormalView) &&
         LoadArchiveDds(r.m_pDevice, "crystal_specular.dds", &c.crystalSpecularView) &&
         LoadArchiveDds(r.m_pDevice, "crystal_noise.dds", &c.crystalNoiseView);
}

// Only the target textures (shaft mask, bloom levels, caustics) decide the result. The shaders,
// constant buffers and particle textures are made without affecting it. The world is marked as
// drawn by its unit whatever the result.
bool CrystalInitParticles(dxsystem_dx11& r) {
  CrystalBlock& c = r.crystal;
  gpu::Device* device = r.m_pDevice;
  MakeParticleBuffer(r);
  CreateComputeShaderFromResource(661, device, &c.particleComputeShader);
  CreateVertexShaderFromResource(662, device, &c.particleVertexShader, nullptr, nullptr);
  CreateGeometryShaderFromResource(663, device, &c.particleGeometryShader);
  CreatePixelShaderFromResource(664, device, &c.particlePixelShader);
  c.particleSimConstants = MakeDynamicBuffer(device, sizeof(CSConstants), gpu::BIND_CONSTANT_BUFFER);
  c.particleDrawConstants = MakeDynamicBuffer(device, sizeof(DrawConstants), gpu::BIND_CONSTANT_BUFFER);
  c.particlePixelConstants = MakeDynamicBuffer(device, sizeof(ParticlePixelConstants), gpu::BIND_CONSTANT_BUFFER);
  LoadArchiveDds(device, "crystal_particle.dds", &c.crystalParticleTextureView);
  LoadArchiveDds(device, "caustics.dds", &c.causticsTextureView);
  // The shaft mask is half the screen size, for example 960×540 for 1920×1080. It matches the half
  // viewport that CrystalDrawLightShafts sets.
  bool ok = MakeTargetTexture(device, static_cast<uint32_t>(r.screenWidth / 2), static_cast<uint32_t>(r.screenHeight / 2),
                              r.backBufferFormat, kColourTarget, &c.shaftMaskTarget, &c.shaftMaskView, nullptr,
                              &c.shaftMaskTexture);
  c.lightShaftConstants = MakeDynamicBuffer(device, sizeof(CBufferLightShafts), gpu::BIND_CONSTANT_BUFFER);
  ok = MakeBloomLevels(r) && ok;
  ok = MakeTargetTexture(device, static_cast<uint32_t>(r.screenWidth), static_cast<uint32_t>(r.screenHeight),
                         r.backBufferFormat, kColourTarget, &c.causticsTarget, &c.causticsView, nullptr,
                         &c.causticsTexture) &&
       ok;
  r.worldUnitDraws[WORLD_CRYSTAL_PALACE] = 1;
  return ok;
}

// The One/One blend adds the radial-blurred shafts onto the scene. The clamp sampler reads the
// scene and the levels being added. The border sampler serves the blurs, so taps past an edge read
// the border colour rather than repeating edge texels.
void CrystalInitStates(dxsystem_dx11& r) {
  CrystalBlock& c = r.crystal;
  gpu::Device* device = r.m_pDevice;
  if (device == nullptr) return;
  const gpu::BlendDesc additive = devobj::Blending(gpu::Blend::One, gpu::Blend::One);
  const gpu::SamplerDesc clamp = devobj::LinearSampler(gpu::AddressMode::Clamp);
  const gpu::SamplerDesc border = devobj::LinearSampler(gpu::AddressMode::Border);
  device->CreateBlendState(&additive, &c.additiveBlendState);
  device->CreateSamplerState(&clamp, &c.crystalLinearClampSampler);
  device->CreateSamplerState(&border, &c.crystalLinearBorderSampler);
}

// Releases only the crystal block's own objects, then empties the orbs so a later stage starts
// with none.
void CrystalRelease(dxsystem_dx11& r) {
  CrystalBlock& c = r.crystal;
  SafeRelease(c.crystalNormalView);
  SafeRelease(c.crystalSpecularView);
  SafeRelease(c.crystalNoiseView);
  SafeRelease(c.particleComputeShader);
  SafeRelease(c.particleVertexShader);
  SafeRelease(c.particleGeometryShader);
  SafeRelease(c.particlePixelShader);
  SafeRelease(c.crystalParticleBuffer);
  SafeRelease(c.crystalParticleUav);
  SafeRelease(c.crystalParticleView);
  SafeRelease(c.particleSimConstants);
  SafeRelease(c.particleDrawConstants);
  SafeRelease(c.particlePixelConstants);
  SafeRelease(c.crystalParticleTextureView);
  SafeRelease(c.shaftMaskTarget);
  SafeRelease(c.shaftMaskView);
  SafeRelease(c.shaftMaskTexture);
  SafeRelease(c.lightShaftConstants);
  SafeRelease(c.crystalLinearClampSampler);
  SafeRelease(c.crystalLinearBorderSampler);
  SafeRelease(c.causticsTextureView);
  SafeRelease(c.additiveBlendState);
  for (int i = 0; i < 4; ++i) {
    SafeRelease(c.bloomTextures[i]);
    SafeRelease(c.bloomTargets[i]);
    SafeRelease(c.bloomViews[i]);
    SafeRelease(c.bloomAcrossTextures[i]);
    SafeRelease(c.bloomAcrossTargets[i]);
    SafeRelease(c.bloomAcrossViews[i]);
  }
  SafeRelease(c.causticsTarget);
  SafeRelease(c.causticsView);
  SafeRelease(c.causticsTexture);
  c.crystalOrbs.clear();
}

// The orbs share the snowfall's random generator, which the particle fill also draws from.
void CrystalUpdateItems(dxsystem_dx11& r, float step) { UpdateCrystalOrbs(r.crystal, r.snowfall.snowRandom, step); }

// Runs the particle simulation on the graphics card. The emitter box is 200 × 100 × 200 around the
// camera target, with its floor clamped to zero: a target at y = 20 gives y from 0 to 70. The time
// step is a fixed 0.01666 per call. The unordered view, the constants and the program are unbound
// afterwards, so the draw can read the same buffer through its view.
void CrystalUpdateParticles(dxsystem_dx11& r) {
  CrystalBlock& c = r.crystal;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr || c.particleComputeShader == nullptr || c.crystalParticleUav == nullptr) return;
  const xm::float3 p = r.cameraTarget;
  CSConstants k{};
  k.systemTime = {c.crystalTime, 0.01666f, 0, 0};
  k.emitterBoxMin = {p.x - 100, std::max(p.y - 50, 0.0f), p.z - 100};
  k.maxLife = 10;
  k.emitterBoxMax = {p.x + 100, p.y + 50, p.z + 100};
  k.playerPosition = {p.x, p.y, p.z, 1};
  k.wind = {1.5f, 0, 1};
  k.turbulenceStrength = 1.2f;
  k.gravity = 0.8f;
  UploadDiscard(ctx, c.particleSimConstants, &k, sizeof k);
  ctx->CSSetShader(c.particleComputeShader);
  ctx->SetConstantBuffers(Stage::Compute, 2, 1, &c.particleSimConstants);
  ctx->CSSetUnorderedAccessViews(0, 1, &c.crystalParticleUav);
  ctx->Dispatch(20, 1, 1);
  gpu::UnorderedAccessView* noView = nullptr;
  gpu::Buffer* noBuffer = nullptr;
  ctx->CSSetUnorderedAccessViews(0, 1, &noView);
  ctx->SetConstantBuffers(Stage::Compute, 2, 1, &noBuffer);
  ctx->CSSetShader(nullptr);
}

// The second callback picks the object or character effect for the item. It binds the views and
// that slot's constant buffer to the vertex, domain and pixel stages, and returns false to skip
// the item when the effect can't begin. The first callback fills the block and uploads it into the
// buffer of the slot the second chose.
void CrystalDrawObjects(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr) return;
  CBufferForCrystalRendering block{};
  EffectSlot* slot = nullptr;
  DrawListItems(
      r, IsDrawnItem, kWalkOnChange,
      [&](const DrawItem& item) {
        FillCrystalBlock(r, item, block);
        UploadDiscard(ctx, slot->constantBuffer, &block, sizeof block);
      },
      [&](const DrawItem& item) {
        slot = BeginItemEffect(item, EFFECT_CRYSTAL_OBJECT, EFFECT_CRYSTAL_CHARACTER);
        if (slot == nullptr) return false;
        BindCrystalViews(ctx, r, item);
        for (Stage s : {Stage::Vertex, Stage::Domain, Stage::Pixel}) ctx->SetConstantBuffers(s, 1, 1, &slot->constantBuffer);
        return true;
      });
  // Unbinds all eight pixel views, so the reflection and scene copy can be written again later in
  // the frame.
  ClearPixelViews(ctx, 8);
}

// Draws kCrystalParticleCount points with no vertex buffer: each vertex reads its particle from
// the structured view at vertex slot 1. The geometry program expands the points. The spark blend
// adds them, and read-only depth hides them behind the scene without letting them hide one
// another.
void CrystalDrawParticles(dxsystem_dx11& r) {
  CrystalBlock& c = r.crystal;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr) return;
  const CrystalShared shared = Shared(r);
  ctx->OMSetBlendState(shared.sparkBlend, nullptr, 0xFFFFFFFFu);
  ctx->OMSetDepthStencilState(shared.depthReadOnly, 0);
  DrawConstants draw{};
  draw.View = xm::Transpose(r.savedView);
  draw.Projection = xm::Transpose(r.savedProjection);
  draw.CameraPos = r.orbitEye;
  draw.Time = c.crystalTime;
  UploadDiscard(ctx, c.particleDrawConstants, &draw, sizeof draw);
  const ParticlePixelConstants tint{{0.5f, 0.5f, 0.5f, 0.5f}};
  UploadDiscard(ctx, c.particlePixelConstants, &tint, sizeof tint);
  ctx->IASetInputLayout(nullptr);
  gpu::Buffer* noBuffer = nullptr;
  const uint32_t zero = 0;
  ctx->IASetVertexBuffers(0, 1, &noBuffer, &zero, &zero);
  ctx->IASetPrimitiveTopology(gpu::Topology::PointList);
  ctx->VSSetShader(c.particleVertexShader);
  ctx->HSSetShader(nullptr);
  ctx->DSSetShader(nullptr);
  ctx->GSSetShader(c.particleGeometryShader);
  ctx->PSSetShader(c.particlePixelShader);
  ctx->SetConstantBuffers(Stage::Pixel, 0, 1, &noBuffer);
  ctx->SetConstantBuffers(Stage::Vertex, 0, 1, &c.particleDrawConstants);
  ctx->SetConstantBuffers(Stage::Geometry, 0, 1, &c.particleDrawConstants);
  ctx->SetConstantBuffers(Stage::Pixel, 1, 1, &c.particlePixelConstants);
  ctx->SetShaderResources(Stage::Vertex, 1, 1, &c.crystalParticleView);
  ctx->SetShaderResources(Stage::Pixel, 0, 1, &c.crystalParticleTextureView);
  // The particles borrow the crystal object effect's first sampler.
  ctx->SetSamplers(Stage::Pixel, 0, 1, &g_shaderManager.slot(EFFECT_CRYSTAL_OBJECT).sampler0);
  if (c.crystalParticleView != nullptr) ctx->Draw(kCrystalParticleCount, 0);
  // Clears the geometry stage, the blend and depth states and the particle views, so the later
  // full-screen passes start from defaults.
  ctx->GSSetShader(nullptr);
  ctx->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
  ctx->OMSetDepthStencilState(nullptr, 0);
  gpu::ShaderResourceView* none = nullptr;
  ctx->SetShaderResources(Stage::Vertex, 1, 1, &none);
  ClearPixelViews(ctx, 1);
}

// Projects a point 1000 units against the light direction into screen space. For example, clip x/w
// = 0.2 gives u = 0.6, and clip y/w = 0.2 gives v = 0.4, since v runs downward. A zero w is taken
// as 1. The mask from the scene is drawn at half size, and its radial blur is then added back onto
// the scene.
void CrystalDrawLightShafts(dxsystem_dx11& r) {
  CrystalBlock& c = r.crystal;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr) return;
  const CrystalShared shared = Shared(r);
  const xm::float4 l = r.lightDirection;
  const xm::float4 clip = xm::Transform({-1000 * l.x, -1000 * l.y, -1000 * l.z, 1}, r.savedView * r.savedProjection);
  const float w = clip.w != 0 ? clip.w : 1.0f;
  CBufferLightShafts k{};
  k.LightPosScreen = {clip.x / w * 0.5f + 0.5f, 0.5f - clip.y / w * 0.5f, 0, 0};
  k.LightShaftDensity = 0.8f;
  k.LightShaftWeight = 0.25f;
  k.LightShaftDecay = 0.985f;
  UploadDiscard(ctx, c.lightShaftConstants, &k, sizeof k);

  // The mask goes to the half-size target without depth.
  ctx->OMSetRenderTargets(1, &c.shaftMaskTarget, nullptr);
  const gpu::Viewport half{0, 0, static_cast<float>(r.screenWidth / 2), static_cast<float>(r.screenHeight / 2), 0, 1};
  ctx->RSSetViewports(1, &half);
  if (g_shaderManager.BeginEffect(EFFECT_LIGHTSHAFT_MASK) != nullptr) {
    ctx->SetConstantBuffers(Stage::Pixel, 1, 1, &c.lightShaftConstants);
    ctx->SetShaderResources(Stage::Pixel, 0, 1, &shared.sceneView);
    DrawTriangle(ctx);
    ClearPixelViews(ctx, 1);
  }
  // Back on the scene target with the main depth and the full viewport for the additive blur.
  ctx->OMSetRenderTargets(1, &shared.sceneTarget, r.mainDSV);
  ctx->RSSetViewports(1, &r.mainViewport);
  const float zero[4] = {0, 0, 0, 0};
  ctx->OMSetBlendState(c.additiveBlendState, zero, 0xFFFFFFFFu);
  // The scene's depth stays for the caustics.
  ctx->OMSetDepthStencilState(shared.depthReadOnly, 0);
  if (g_shaderManager.BeginEffect(EFFECT_RADIAL_BLUR) != nullptr) {
    ctx->SetConstantBuffers(Stage::Pixel, 1, 1, &c.lightShaftConstants);
    ctx->SetShaderResources(Stage::Pixel, 0, 1, &c.shaftMaskView);
    DrawTriangle(ctx);
  }
  // Restores the renderer's default blend and depth states and unbinds the mask view.
  ctx->OMSetBlendState(r.defaultBlendState, nullptr, 0xFFFFFFFFu);
  ctx->OMSetDepthStencilState(nullptr, 0);
  ClearPixelViews(ctx, 1);
}

// Remembers the current depth state and its reference and restores them at the end. The Get call
// adds a reference, which is dropped after the restore. The pattern goes into its own target,
// cleared to transparent black, and only the combine in CrystalDrawBloom mixes it into the frame.
void CrystalDrawCaustics(dxsystem_dx11& r) {
  CrystalBlock& c = r.crystal;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr) return;
  EffectSlot* slot = g_shaderManager.BeginEffect(EFFECT_CAUSTICS);
  if (!SlotCanDraw(slot)) return;
  const CrystalShared shared = Shared(r);
  gpu::DepthStencilState* remembered = nullptr;
  uint32_t reference = 0;
  ctx->OMGetDepthStencilState(&remembered, &reference);
  ctx->OMSetRenderTargets(1, &c.causticsTarget, r.mainDSV);
  const float clear[4] = {0, 0, 0, 0};
  if (c.causticsTarget != nullptr) ctx->ClearRenderTargetView(c.causticsTarget, clear);
  // The opaque pass's depth is kept: the pattern lands on the surfaces seen, whatever the draw order.
  ctx->OMSetBlendState(shared.alphaBlend, nullptr, 0xFFFFFFFFu);
  ctx->OMSetDepthStencilState(shared.depthReadOnly, 0);
  ctx->SetShaderResources(Stage::Pixel, 0, 1, &c.causticsTextureView);
  CBufferForCaustics k{};
  // Only shown non-character items receive the caustics.
  auto shown = [](const DrawItem& item) { return item.drawFlag != 0 && item.isCharacter == 0; };
  DrawListItems(r, shown, kWalkOwnTexture, [&](const DrawItem& item) {
    k.CausticsWorld = xm::Transpose(item.world);
    k.CausticsViewProjection = xm::Transpose(item.view * item.projection);
    k.CausticsTime = c.crystalTime;
    k.CausticsIntensity = 1.7f;
    UploadDiscard(ctx, slot->constantBuffer, &k, sizeof k);
  });
  // Returns to the scene target so the passes after this one draw where the main pass did.
  ctx->OMSetRenderTargets(1, &shared.sceneTarget, r.mainDSV);
  ctx->OMSetBlendState(r.defaultBlendState, nullptr, 0xFFFFFFFFu);
  ctx->OMSetDepthStencilState(remembered, reference);
  SafeRelease(remembered);
  ClearPixelViews(ctx, 1);
}

// Extracts the bright parts of the scene into level 0. It then blurs down: level 0 into 1, 1 into
// 2, 2 into 3. Back up, each level is added onto the larger one: 3 into 2, 2 into 1, 1 into 0.
// Level 0 then holds the whole glow for the combine. The bright pass is begun by the check itself,
// and the && stops at the first missing pass.
void CrystalDrawBloom(dxsystem_dx11& r) {
  CrystalBlock& c = r.crystal;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr) return;
  const CrystalShared shared = Shared(r);
  // The glow needs its bright pass and its blurs; without them the frame goes without glow.
  const bool glows = PassCanDraw(g_shaderManager.BeginEffect(EFFECT_BLOOM_EXTRACT)) &&
                     PassCanDraw(&g_shaderManager.slot(EFFECT_GAUSSIAN_BLUR_H)) &&
                     PassCanDraw(&g_shaderManager.slot(EFFECT_GAUSSIAN_BLUR_V));
  if (glows) {
    // The bright pass writes level 0, at half the screen size.
    DrawBloomLevel(ctx, c, 0, shared.sceneView, c.crystalLinearClampSampler);
    // Level `from` blurred across at its own size, then along into level `into` (added when going
    // up): both directions spread over the same texels, so the glow stays round.
    auto blur = [&](int from, int into, bool add) {
      ctx->OMSetBlendState(r.defaultBlendState, nullptr, 0xFFFFFFFFu);
      g_shaderManager.BeginEffect(EFFECT_GAUSSIAN_BLUR_H);
      DrawBloomInto(ctx, c, c.bloomAcrossTargets[from], from, c.bloomViews[from], c.crystalLinearBorderSampler);
      g_shaderManager.BeginEffect(EFFECT_GAUSSIAN_BLUR_V);
      if (add) ctx->OMSetBlendState(shared.sparkBlend, nullptr, 0xFFFFFFFFu);
      DrawBloomLevel(ctx, c, into, c.bloomAcrossViews[from], add ? c.crystalLinearClampSampler : c.crystalLinearBorderSampler);
    };
    for (int i = 0; i < 3; ++i) blur(i, i + 1, false);
    // Back up, adding each level onto the larger one.
    for (int i = 3; i >= 1; --i) blur(i, i - 1, true);
  }
  // The frame: scene, glow and caustics onto the back buffer.
  ctx->OMSetRenderTargets(1, &r.backBufferRTV, nullptr);
  ctx->RSSetViewports(1, &r.mainViewport);
  const float black[4] = {0, 0, 0, 1};
  if (r.backBufferRTV != nullptr) ctx->ClearRenderTargetView(r.backBufferRTV, black);
  ctx->OMSetBlendState(r.defaultBlendState, nullptr, 0xFFFFFFFFu);
  if (!PassCanDraw(g_shaderManager.BeginEffect(EFFECT_BLOOM_COMBINE))) {
    // Without the combine the scene itself still reaches the screen.
    if (shared.sceneTarget != nullptr && r.backBufferTexture != nullptr)
      ctx->CopyResource(r.backBufferTexture, shared.sceneTarget->resource());
  } else {
    // With no glow, the combine's bloom slot is left empty and it mixes only the scene and the
    // caustics.
    gpu::ShaderResourceView* views[3] = {shared.sceneView, glows ? c.bloomViews[0] : nullptr, c.causticsView};
    ctx->SetShaderResources(Stage::Pixel, 0, 3, views);
    ctx->SetSamplers(Stage::Pixel, 0, 1, &c.crystalLinearClampSampler);
    DrawTriangle(ctx);
    ClearPixelViews(ctx, 3);
  }
  // The see-through pass follows on the back buffer, tested against the opaque pass's depth.
  ctx->OMSetRenderTargets(1, &r.backBufferRTV, r.mainDSV);
}
