// The Scrap world: glitching, rusting objects, metal characters and sparks over the scrap.
#include <cstring>

#include "render/device_objects.h"
#include "render/dxsystem_dx11.h"
#include "render/effect_constants.h"
#include "render/shader_manager.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "render/worlds/scrap_sparks.h"
#include "render/worlds/world_item_draw.h"
#include "render/worlds/world_resources.h"
#include "render/worlds/world_textures.h"

namespace {

// The object block is fixed at 448 bytes, so a field change that alters its size stops the build
// instead of shifting what the scrap programs receive.
static_assert(sizeof(CBufferScrapObject) == 448);
// ScrapDrawParticles copies this block into sparkParams and then uploads the whole of sparkParams,
// so the block must fit inside that storage.
static_assert(sizeof(CBufferScrapParticle) <= sizeof(ScrapBlock::sparkParams));

// Reads the raw scrapParams bytes as the object block, so fields written through this reference
// are what DrawScrapItems uploads.
CBufferScrapObject& ObjectParams(ScrapBlock& s) { return *reinterpret_cast<CBufferScrapObject*>(s.scrapParams); }

// One pass of scrap items: the two detail pictures beside the emissive picture and the shadow
// map, each item's block completed by `fill` and uploaded to `constants`, the pictures unbound after.
template <class Fill>
void DrawScrapItems(dxsystem_dx11& r, gpu::ShaderResourceView* first, gpu::ShaderResourceView* second,
                    bool (*keep)(const DrawItem&), uint32_t walk, gpu::Buffer* constants, Fill fill) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  ScrapBlock& s = r.scrap;
  // Pixel slots 0 and 4 stay empty, 1 and 2 take the caller's pictures, 3 the emissive picture and
  // 5 the shadow map; the count of six matches ClearPixelViews(ctx, 6) below.
  gpu::ShaderResourceView* const views[6] = {nullptr, first, second, s.scrapEmissiveView, nullptr, r.shadowMapSRV};
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, 6, views);
  CBufferScrapObject& p = ObjectParams(s);
  // The lit fields are filled first and `fill` runs after, so `fill` wins where both write a
  // field. Because `p` lives in the shared scrapParams storage, a field neither writes keeps the
  // last value stored there, possibly from an earlier pass.
  DrawListItems(r, keep, walk, [&](const DrawItem& item) {
    FillLitObjectFields(r, item, p);
    fill(item, p);
    // The whole scrapParams storage is uploaded for each item, so every draw sees that item's
    // block.
    UploadDiscard(ctx, constants, s.scrapParams, sizeof s.scrapParams);
  });
  // Empties all six pixel slots, so these pictures stay out of later passes.
  ClearPixelViews(ctx, 6);
}

}  // namespace

// Fails when the object effect has no constant buffer or any of the three pictures does not load;
// views loaded before a failure stay in the block for ScrapRelease.
bool ScrapInit(dxsystem_dx11& r) {
  ScrapBlock& s = r.scrap;
  if (g_shaderManager.slot(EFFECT_SCRAP_OBJECT).constantBuffer == nullptr) return false;
  if (!LoadRequiredDds(r.m_pDevice, "noise.dds", &s.scrapNoiseView) ||
      !LoadRequiredDds(r.m_pDevice, "rust_ao.dds", &s.scrapRustView) ||
      !LoadArchiveDds(r.m_pDevice, "emissiveTexture.dds", &s.scrapEmissiveView))
    return false;
  // Restarts the clock that ScrapDrawObjects sends as Time.
  s.scrapTime = 0;
  return true;
}

// Needs a device and a positive capacity; the vertex buffer holds exactly `sparkCapacity` sparks,
// so with a capacity of 200 it takes 200 * sizeof(Spark) bytes.
bool ScrapInitParticles(dxsystem_dx11& r) {
  ScrapBlock& s = r.scrap;
  if (r.m_pDevice == nullptr || s.sparkCapacity <= 0) return false;
  s.sparkVertexBuffer =
      MakeDynamicBuffer(r.m_pDevice, static_cast<uint32_t>(s.sparkCapacity) * sizeof(Spark), gpu::BIND_VERTEX_BUFFER);
  if (s.sparkVertexBuffer == nullptr) return false;
  if (!LoadRequiredDds(r.m_pDevice, "spark.dds", &s.sparkView) ||
      !LoadRequiredDds(r.m_pDevice, "ScrapNormal.dds", &s.scrapNormalView) ||
      !LoadRequiredDds(r.m_pDevice, "ScrapSpecular.dds", &s.scrapSpecularView))
    return false;
  const gpu::BlendDesc blend = devobj::Blending(gpu::Blend::SrcAlpha, gpu::Blend::One);
  const gpu::DepthStencilDesc depth = devobj::DepthTest(gpu::ComparisonFunc::Less, false);
  if (gpu::Failed(r.m_pDevice->CreateBlendState(&blend, &s.sparkBlendState)) ||
      gpu::Failed(r.m_pDevice->CreateDepthStencilState(&depth, &s.sparkDepthState)))
    return false;
  // Reserving the full capacity means UpdateSparks, which stops adding at capacity, never makes
  // the vector reallocate.
  s.sparks.reserve(static_cast<size_t>(s.sparkCapacity));
  return true;
}

void ScrapRelease(dxsystem_dx11& r) {
  ScrapBlock& s = r.scrap;
  gpu::SafeRelease(s.scrapNoiseView);
  gpu::SafeRelease(s.scrapRustView);
  gpu::SafeRelease(s.scrapEmissiveView);
  gpu::SafeRelease(s.sparkView);
  gpu::SafeRelease(s.scrapNormalView);
  gpu::SafeRelease(s.scrapSpecularView);
  gpu::SafeRelease(s.sparkVertexBuffer);
  gpu::SafeRelease(s.sparkBlendState);
  gpu::SafeRelease(s.sparkDepthState);
}

// The clock only grows, by `step` per call, and is never wrapped.
void ScrapUpdateTime(dxsystem_dx11& r, float step) { r.scrap.scrapTime += step; }

void ScrapUpdateParticles(dxsystem_dx11& r, float step) {
  ScrapBlock& s = r.scrap;
  // The spawn timer and the spark list live in ScrapBlock, so spawning carries on across ticks;
  // new sparks rise over r.objectAnchors.
  UpdateSparks(s.sparks, s.sparkSpawnTimer, s.sparkCapacity, r.objectAnchors, step);
}

void ScrapDrawObjects(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  EffectSlot* slot = g_shaderManager.BeginEffect(EFFECT_SCRAP_OBJECT);
  if (ctx == nullptr || slot == nullptr) return;
  const ScrapBlock& s = r.scrap;
  // Objects take the noise and rust pictures in slots 1 and 2.
  DrawScrapItems(r, s.scrapNoiseView, s.scrapRustView, IsWorldObjectItem, kWalkOnChange, slot->constantBuffer,
                 [&](const DrawItem& item, CBufferScrapObject& p) {
                   p.LightViewProjection = xm::Transpose(item.shadowTexture);
                   p.Time = s.scrapTime;
                   p.GlitchIntensity = 1.0f;
                   p.NoiseIntensity = 0.8f;
                   p.BurnoutIntensity = 1.0f;
                   p.Alpha = item.alpha;
                 });
}

void ScrapDrawCharacters(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  EffectSlot* slot = g_shaderManager.BeginEffect(EFFECT_SCRAP_CHARACTER);
  if (ctx == nullptr || slot == nullptr) return;
  // Characters take the normal and specular pictures and write only the light matrix and Alpha, so
  // Time and the three intensities keep whatever ScrapDrawObjects last stored in the shared block.
  DrawScrapItems(r, r.scrap.scrapNormalView, r.scrap.scrapSpecularView, IsCharacterItem, kWalkEveryItem,
                 slot->constantBuffer, [](const DrawItem& item, CBufferScrapObject& p) {
                   // No world matrix goes into this light matrix, only the light's view times its
                   // projection.
                   p.LightViewProjection = xm::Transpose(item.lightView * item.lightProjection);
                   p.Alpha = 1.0f;
                 });
}

void ScrapDrawParticles(dxsystem_dx11& r) {
  ScrapBlock& s = r.scrap;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  // With no live sparks nothing is bound or changed.
  if (ctx == nullptr || s.sparks.empty()) return;
  EffectSlot* slot = g_shaderManager.BeginEffect(EFFECT_SCRAP_PARTICLE);
  if (slot == nullptr) return;
  ctx->OMSetBlendState(s.sparkBlendState, nullptr, 0xFFFFFFFFu);
  ctx->OMSetDepthStencilState(s.sparkDepthState, 0);

  CBufferScrapParticle p{};
  p.ViewProjection = xm::Transpose(r.currentView * r.currentProjection);
  // The right and up axes let each spark point be spread into a camera-facing quad.
  CameraAxesOf(r.currentView, p.CameraRightWS, p.CameraUpWS);
  std::memcpy(s.sparkParams, &p, sizeof p);
  UploadDiscard(ctx, slot->constantBuffer, s.sparkParams, sizeof s.sparkParams);
  // The particle constants are bound to the geometry stage only.
  ctx->SetConstantBuffers(gpu::Stage::Geometry, 0, 1, &slot->constantBuffer);

  // Clamped to capacity so the upload never passes the end of the vertex buffer; with 250 sparks
  // and a capacity of 200, 200 are drawn.
  const size_t count = std::min(s.sparks.size(), static_cast<size_t>(s.sparkCapacity));
  UploadDiscard(ctx, s.sparkVertexBuffer, s.sparks.data(), count * sizeof(Spark));
  const uint32_t stride = sizeof(Spark), offset = 0;
  ctx->IASetVertexBuffers(0, 1, &s.sparkVertexBuffer, &stride, &offset);
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, 1, &s.sparkView);
  // One vertex per spark.
  ctx->Draw(static_cast<uint32_t>(count), 0);

  // Blend, depth and geometry program go back to defaults, so later passes do not inherit the
  // spark settings.
  ctx->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
  ctx->OMSetDepthStencilState(nullptr, 0);
  ctx->GSSetShader(nullptr);
}
