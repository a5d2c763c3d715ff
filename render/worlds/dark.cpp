// The Dark Zone world: drifting orbs light every object.
#include "render/worlds/dark.h"

#include <algorithm>

#include "platform/sys/crand.h"
#include "render/dxsystem_dx11.h"
#include "render/shader_manager.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "render/worlds/world_item_draw.h"
#include "render/worlds/world_resources.h"
#include "render/worlds/world_textures.h"

namespace {

// Main thread only; the orbs part is refreshed once per draw of the list.
CBufferForDark& DarkBlockStaging() {
  // The orb part is packed once per DarkDrawObjects call, and the item part is overwritten for
  // each item, so the orb data carries across all items of one list draw.
  static CBufferForDark block{};
  return block;
}

xm::float4x4 TextureBias() {
  xm::float4x4 b;
  b.m[0][0] = 0.5f;
  b.m[1][1] = -0.5f;
  b.m[2][2] = 1.0f;
  b.m[3][0] = 0.5f;
  b.m[3][1] = 0.5f;
  b.m[3][3] = 1.0f;
  return b;
}

}  // namespace

void PackDarkOrbs(const std::vector<DarkLight>& lights, CBufferForDark& block) {
  // The count is the full list size even above 160, but only the first n slots are written, so
  // slots past n keep whatever they held before.
  block.ActiveDarkOrbs = static_cast<int32_t>(lights.size());
  const size_t n = std::min<size_t>(lights.size(), kDarkOrbSlots);
  for (size_t i = 0; i < n; ++i) {
    const DarkLight& l = lights[i];
    block.DarkOrbPositions[i] = {l.x, l.y, l.z, l.radius};
    block.DarkOrbColors[i] = {l.red, l.green, l.blue, l.intensity};
  }
}

void PackDarkItem(const DrawItem& item, const xm::float3& eye, const xm::float4* pcfOffsets, float darkTime,
                  CBufferForDark& block) {
  block.World = xm::Transpose(item.world);
  block.View = xm::Transpose(item.view);
  block.Projection = xm::Transpose(item.projection);
  block.LightView = xm::Transpose(item.lightView);
  block.LightProj = xm::Transpose(item.lightProjection);
  block.Bias = xm::Transpose(TextureBias());
  block.LightDir = item.lightVector;
  block.CameraPos = {eye.x, eye.y, eye.z, 1.0f};
  // pcfOffsets must point to at least 12 values.
  for (int i = 0; i < 12; ++i) block.pcfOffsets[i] = pcfOffsets[i];
  block.Time = darkTime;
  block.Alpha = item.alpha;
}

bool DarkInit(dxsystem_dx11& r) {
  DarkBlock& d = r.dark;
  d.darkTime = 0;
  // The lights are made once here and then only stepped by DarkUpdateLights.
  DarkMakeLights(d.darkLights, CRand);
  // The first texture that fails to load ends init with false; views loaded before it stay set
  // until DarkRelease.
  for (auto [name, view] : {std::pair{"dark_cubemap.dds", &d.darkCubemapView},
                            std::pair{"dark_noise.dds", &d.darkNoiseView},
                            std::pair{"dark_ambient.dds", &d.darkAmbientView}})
    if (!LoadRequiredDds(r.m_pDevice, name, view)) return false;
  r.worldUnitDraws[WORLD_DARK_ZONE] = 1;
  return true;
}

void DarkRelease(dxsystem_dx11& r) {
  gpu::SafeRelease(r.dark.darkAmbientView);
  gpu::SafeRelease(r.dark.darkCubemapView);
  gpu::SafeRelease(r.dark.darkNoiseView);
  r.dark.darkLights.clear();
}

void DarkUpdateLights(dxsystem_dx11& r, float step) { DarkStepLights(r.dark.darkLights, r.dark.darkTime, step); }

void DarkDrawObjects(dxsystem_dx11& r) {
  EffectSlot* slot = g_shaderManager.BeginEffect(EFFECT_DARK_OBJECT);
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (slot == nullptr || slot->constantBuffer == nullptr || ctx == nullptr) return;
  // Slot 1 holds the shadow map, slot 2 the cubemap and slot 4 the noise; slots 0 and 3 are bound
  // null.
  gpu::ShaderResourceView* views[5] = {nullptr, r.shadowMapSRV, r.dark.darkCubemapView, nullptr, r.dark.darkNoiseView};
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, 5, views);
  CBufferForDark& block = DarkBlockStaging();
  PackDarkOrbs(r.dark.darkLights, block);
  DrawListItems(r, IsDrawnItem, kWalkOnChange, [&](const DrawItem& item) {
    PackDarkItem(item, r.orbitEye, r.pcfOffsets, r.dark.darkTime, block);
    // The item fields change for every item, so the whole block is uploaded again each time.
    UploadDiscard(ctx, slot->constantBuffer, &block, sizeof block);
  });
  // Unbinds the five pixel slots bound above.
  ClearPixelViews(ctx, 5);
}
