// Abandoned Houses (world 3): weathered, displaced objects, a puddle sheet with rings where drops
// fall and the player steps, and drifting dust and falling debris.
#include <algorithm>

#include "render/dxsystem_dx11.h"
#include "render/effect_constants.h"
#include "render/shader_manager.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "render/worlds/water_logic.h"
#include "render/worlds/water_shared.h"
#include "render/worlds/world_item_draw.h"
#include "render/worlds/world_resources.h"
#include "render/worlds/world_textures.h"

namespace {

// Applies the object or the character effect with the detail textures; null when it cannot.
EffectSlot* BeginRuinsEffect(dxsystem_dx11& r, bool character) {
  // Characters get a separate effect; every other item goes through the tessellation effect.
  EffectSlot* slot = g_shaderManager.BeginEffect(character ? EFFECT_RUINS_CHARACTER : EFFECT_RUINS_TESSELLATION);
  if (slot == nullptr || slot->constantBuffer == nullptr) return nullptr;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  gpu::ShaderResourceView* detail[4] = {r.ruins.ruinsNormalView, r.ruins.ruinsHeightView, r.ruins.ruinsSpecularView,
                                        r.shadowMapSRV};
  // Slots 1–4 hold normal, height, specular and shadow maps, leaving slot 0 free for the mesh
  // texture.
  ctx->SetShaderResources(gpu::Stage::Pixel, 1, 4, detail);
  // Only the tessellated objects also get the height map in domain slot 2, where it can drive
  // displacement.
  if (!character) ctx->SetShaderResources(gpu::Stage::Domain, 2, 1, &r.ruins.ruinsHeightView);
  return slot;
}

}  // namespace

bool RuinsInit(dxsystem_dx11& r) {
  if (r.m_pDevice == nullptr) return false;
  RuinsBlock& b = r.ruins;
  struct Load {
    const char* name;
    gpu::ShaderResourceView** view;
  };
  // ruins_normal.dds is loaded twice, into two separate views, one for the objects and one for the
  // puddles.
  const Load loads[] = {{"wind_noise.dds", &b.ruinsWindNoiseView},   {"ruins_normal.dds", &b.ruinsNormalView},
                        {"ruins_height.dds", &b.ruinsHeightView},    {"ruins_specular.dds", &b.ruinsSpecularView},
                        {"puddle_mask.dds", &b.puddleMaskView},      {"ruins_normal.dds", &b.puddleNormalView}};
  for (const Load& l : loads)
    if (!LoadRequiredDds(r.m_pDevice, l.name, l.view, " for Ruins stage.")) return false;
  LoadArchiveDds(r.m_pDevice, "ruins_particle.dds", &b.ruinsParticleView);  // optional
  b.timers.dripTimer = 5.0f;
  // The particle count is fixed at kRuinsParticleCount, which also sizes the vertex buffer below.
  b.ruinsParticles.assign(kRuinsParticleCount, RuinsParticle{});
  for (RuinsParticle& p : b.ruinsParticles) p.age = -1;  // the first update respawns them all
  // Each particle struct is used directly as one vertex, so the buffer holds the whole array.
  b.ruinsParticleVertexBuffer =
      MakeDynamicBuffer(r.m_pDevice, kRuinsParticleCount * sizeof(RuinsParticle), gpu::BIND_VERTEX_BUFFER);
  b.ruinsParticleConstants = MakeDynamicBuffer(r.m_pDevice, sizeof(CBufferRuinsParticle), gpu::BIND_CONSTANT_BUFFER);
  if (b.ruinsParticleVertexBuffer == nullptr || b.ruinsParticleConstants == nullptr) return false;
  r.worldUnitDraws[WORLD_ABANDONED_HOUSES] = 1;
  return true;
}

void RuinsRelease(dxsystem_dx11& r) {
  RuinsBlock& b = r.ruins;
  gpu::SafeRelease(b.ruinsWindNoiseView);
  gpu::SafeRelease(b.ruinsNormalView);
  gpu::SafeRelease(b.ruinsHeightView);
  gpu::SafeRelease(b.ruinsSpecularView);
  gpu::SafeRelease(b.puddleNormalView);
  gpu::SafeRelease(b.puddleMaskView);
  gpu::SafeRelease(b.ruinsParticleVertexBuffer);
  gpu::SafeRelease(b.ruinsParticleConstants);
  gpu::SafeRelease(b.ruinsParticleView);
}

void RuinsCollectPuddleCells(dxsystem_dx11& r, const StageImage& stage) { CollectPuddleCells(stage, r.ruins.puddleCells); }

void RuinsUpdateParticles(dxsystem_dx11& r, float step, bool playerMoving) {
  // Ripples are placed from the puddle cells found earlier by RuinsCollectPuddleCells, around the
  // camera target and depending on whether the player moves.
  UpdateRipples(r.ruins.ripples, r.ruins.timers, r.ruins.puddleCells, r.cameraTarget, step, playerMoving);
  RespawnRuinsParticles(r.ruins.ruinsParticles, step);
}

void RuinsRespawnParticles(dxsystem_dx11& r, float step) { RespawnRuinsParticles(r.ruins.ruinsParticles, step); }

void RuinsDrawObjects(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr) return;
  EffectSlot* slot = nullptr;
  // The fill lambda writes through slot, which the last lambda sets; slot is null until that
  // lambda has run for an item.
  const bool drawn = DrawListItems(
      r, IsDrawnItem, kWalkOnChange,
      [&](const DrawItem& item) {
        CBufferPerFrame_Ruins c{};
        c.World = T(item.world);
        c.WorldInverseTranspose = T(xm::Inverse(item.world));
        c.WorldViewProjection = T(item.worldViewProjection);
        c.LightViewProjection = T(item.shadowTexture);
        c.BiasMatrix = T(item.shadowBias);
        c.LightDir = item.lightVector;
        c.CameraPos = EyePosition(r);
        for (int k = 0; k < 12; ++k) c.pcfOffsets[k] = r.pcfOffsets[k];
        // The tessellation factor comes from TessellationFactorFor with the argument 3.
        c.MaxTessellationFactor = TessellationFactorFor(r, 3);
        c.DisplacementScale = 3;
        c.Alpha = item.alpha;
        UploadDiscard(ctx, slot->constantBuffer, &c, sizeof c);
      },
      [&](const DrawItem& item) { return (slot = BeginRuinsEffect(r, item.isCharacter != 0)) != nullptr; });
  // When no item was drawn, the views and domain slots are left as they are.
  if (!drawn) return;
  ClearPixelViews(ctx, 7);
  // Unbinds domain slots 2 and 3.
  ctx->SetShaderResources(gpu::Stage::Domain, 2, 2, nullptr);
}

void RuinsDrawPuddles(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr) return;
  ctx->RSSetState(r.postProcess.postRasterState);
  EffectSlot* slot = g_shaderManager.BeginEffect(EFFECT_RUINS_PUDDLE);
  if (slot == nullptr) return;
  gpu::DepthStencilState* remembered = nullptr;
  uint32_t reference = 0;
  // Getting the current depth state adds a reference; it is restored after the grid draw and then
  // released.
  ctx->OMGetDepthStencilState(&remembered, &reference);
  // The puddle sheet blends over the scene and tests depth without writing it.
  BindAlphaAndReadOnlyDepth(r);
  CBufferPuddle c{};
  // The puddle sheet sits 6 units up.
  FillViewBlock(r, xm::Translation(0, 6, 0), c);
  c.ReflectionView = T(r.brick.reflectionViewMatrix);
  c.LightDir = r.lightDirection;
  c.Time = 0;
  c.WaterLevel = 2.5f;
  int32_t n = 0;
  // Active ripples are packed from index 0, up to kRippleCount of them; RippleCount tells the
  // shader how many entries are valid.
  for (const Ripple& p : r.ruins.ripples)
    if (p.active && n < kRippleCount) c.RippleData[n++] = {p.centreX, p.centreZ, p.age, p.strength};
  c.RippleCount = n;
  UploadDiscard(ctx, slot->constantBuffer, &c, sizeof c);
  BindConstants(ctx, slot->constantBuffer, {gpu::Stage::Vertex, gpu::Stage::Pixel});
  gpu::ShaderResourceView* views[6] = {r.brick.reflectionView, r.brick.sceneCopyView, r.ruins.puddleNormalView,
                                       r.ruins.puddleMaskView, r.brick.groundMaskView, r.brick.goalSpotView};
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, 6, views);
  DrawWaterGrid(r);
  ctx->OMSetDepthStencilState(remembered, reference);
  RestoreDefaultStates(ctx);
  gpu::SafeRelease(remembered);
}

void RuinsDrawParticles(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr || g_shaderManager.BeginEffect(EFFECT_RUINS_PARTICLE) == nullptr) return;
  RuinsBlock& b = r.ruins;
  // The copy is clamped to the buffer's capacity of kRuinsParticleCount particles.
  const size_t count = std::min(b.ruinsParticles.size(), static_cast<size_t>(kRuinsParticleCount));
  UploadDiscard(ctx, b.ruinsParticleVertexBuffer, b.ruinsParticles.data(), count * sizeof(RuinsParticle));
  BindMeshBuffers(ctx, b.ruinsParticleVertexBuffer, nullptr, sizeof(RuinsParticle));
  CBufferRuinsParticle c{};
  c.View = T(r.currentView);
  c.Projection = T(r.currentProjection);
  c.CameraPos = EyePosition(r);
  c.Time = 0;
  UploadDiscard(ctx, b.ruinsParticleConstants, &c, sizeof c);
  // The particle constants are bound to both the vertex and the geometry stage.
  BindConstants(ctx, b.ruinsParticleConstants, {gpu::Stage::Vertex, gpu::Stage::Geometry});
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, 1, &b.ruinsParticleView);
  ctx->Draw(kRuinsParticleCount, 0);
  // Removes the geometry shader so that later draws do not run it.
  ctx->GSSetShader(nullptr);
}
