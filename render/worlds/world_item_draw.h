#pragma once
// The walk over the main draw list that every world unit's object and character draws use: which
// items it draws, when it writes their constants and what it binds for them.
#include <type_traits>

#include "platform/gpu/gpu.h"
#include "render/draw_lists.h"
#include "render/dxsystem_dx11.h"
#include "render/shader_manager.h"
#include "render/worlds/world_resources.h"

// Objects: not an occluder registration, not a character, not moved to the see-through list.
inline bool IsWorldObjectItem(const DrawItem& item) {
  return item.mode != SUBMIT_REGISTER_OCCLUDER && item.isCharacter != 1 && item.drawFlag != 0;
}
// Every drawn item, characters too: not an occluder registration, not moved to the see-through list.
inline bool IsDrawnItem(const DrawItem& item) { return item.mode != SUBMIT_REGISTER_OCCLUDER && item.drawFlag != 0; }
// Characters: a character that is not an occluder registration.
inline bool IsCharacterItem(const DrawItem& item) {
  return item.isCharacter == 1 && item.mode != SUBMIT_REGISTER_OCCLUDER;
}

// The slot has its vertex program and its constant buffer.
inline bool SlotCanDraw(const EffectSlot* slot) {
  return slot != nullptr && slot->vertexShader != nullptr && slot->constantBuffer != nullptr;
}

// The object or the character effect by the item's kind, applied; null when it cannot draw.
inline EffectSlot* BeginItemEffect(const DrawItem& item, int objectEffect, int characterEffect) {
  EffectSlot* slot = g_shaderManager.BeginEffect(item.isCharacter != 0 ? characterEffect : objectEffect);
  return SlotCanDraw(slot) ? slot : nullptr;
}

// What DrawListItems does beside drawing (flags).
enum ItemWalk : uint32_t {
  kWalkOnChange = 0,          // constants for a new matrix; texture and buffers when they change
  kWalkEveryItem = 1u << 0,   // constants and buffers for every item
  kWalkOwnTexture = 1u << 1,  // pixel register 0 keeps what the caller bound
};

// The `begin` of a walk whose effect the caller applied once before it.
struct KeepEffect {};

// Draws the items of the main list that `keep` takes, in order; false when `begin` ended the walk.
// - `begin(item)`, when given, applies the effect for the first item and again whenever the
//   character flag changes; false from it ends the walk.
// - `write(item)` writes the item's constants: for every item with kWalkEveryItem, else when its
//   world-view-projection differs by more than 0.000001 from the last written (the identity first).
// - The item's texture goes to pixel register 0 for the first item, after each begin and when it
//   changes; its buffers when they change (or for every item), then its draw (BindItemBuffers,
//   DrawMeshOf).
template <class Keep, class Write, class Begin = KeepEffect>
bool DrawListItems(dxsystem_dx11& r, Keep&& keep, uint32_t walk, Write&& write, [[maybe_unused]] Begin&& begin = {}) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  const bool everyItem = (walk & kWalkEveryItem) != 0;
  xm::float4x4 written = xm::float4x4::Identity();
  gpu::ShaderResourceView* texture = nullptr;
  gpu::Buffer *vertex = nullptr, *index = nullptr;
  bool first = true;
  uint8_t character = 0;
  for (int32_t i = 0; i < r.mainCount; ++i) {
    const DrawItem& item = r.mainList[i];
    if (!keep(item)) continue;
    bool fresh = first;
    if constexpr (!std::is_same_v<std::decay_t<Begin>, KeepEffect>) {
      if (first || item.isCharacter != character) {
        if (!begin(item)) return false;
        character = item.isCharacter;
        fresh = true;
      }
    }
    first = false;
    if (everyItem) {
      write(item);
    } else if (xm::MaxElementDifference(written, item.worldViewProjection) > 0.000001f) {
      written = item.worldViewProjection;
      write(item);
    }
    const DrawMesh& m = item.mesh;
    if ((walk & kWalkOwnTexture) == 0 && (fresh || m.textureView != texture)) {
      ctx->SetShaderResources(gpu::Stage::Pixel, 0, 1, &m.textureView);
      texture = m.textureView;
    }
    BindItemBuffers(ctx, m, vertex, index, everyItem);
    DrawMeshOf(ctx, m);
  }
  return true;
}

// The fields that every lit object layout shares (World, WorldViewProjection, LightDir,
// CameraPos, pcfOffsets), matrices transposed.
template <class Layout>
void FillLitObjectFields(const dxsystem_dx11& r, const DrawItem& item, Layout& p) {
  p.World = xm::Transpose(item.world);
  p.WorldViewProjection = xm::Transpose(item.worldViewProjection);
  p.LightDir = item.lightVector;
  p.CameraPos = EyePosition(r);
  for (int i = 0; i < 12; ++i) p.pcfOffsets[i] = r.pcfOffsets[i];
}
