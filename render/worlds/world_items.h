#pragma once
// The walk over the main draw list that the Underwater and Crystal Palace object draws share.
#include "render/dxsystem_dx11.h"
#include "render/shader_manager.h"
#include "render/worlds/world_item_draw.h"

namespace worldres {

inline bool SlotCanDraw(const EffectSlot* slot) {
  return slot != nullptr && slot->vertexShader != nullptr && slot->constantBuffer != nullptr;
}

// Draws every item of the main list whose drawFlag is set and that is no occluder registration.
// The first such item applies `characterEffect` or `objectEffect` by its character flag, and a
// change of the flag applies the other; `applied(slot, item)` binds the effect's resources. A
// slot that cannot draw ends the walk (false). `constants(slot, item)` writes the item's
// constants when its world-view-projection differs from the last one written (identity first).
// Texture, vertex and index buffer are bound only when they change (the texture again after
// each application, which unbinds it).
template <class Applied, class Constants>
bool DrawListWithEffects(dxsystem_dx11& r, int objectEffect, int characterEffect, Applied applied,
                         Constants constants) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  xm::float4x4 written = xm::float4x4::Identity();
  EffectSlot* slot = nullptr;
  bool started = false;
  uint8_t character = 0;
  ItemBindings bound;
  for (int32_t i = 0; i < r.mainCount; ++i) {
    const DrawItem& item = r.mainList[i];
    if (item.drawFlag == 0 || item.mode == SUBMIT_REGISTER_OCCLUDER) continue;
    bool fresh = false;
    if (!started || item.isCharacter != character) {
      slot = g_shaderManager.BeginEffect(item.isCharacter ? characterEffect : objectEffect);
      if (!SlotCanDraw(slot)) return false;
      started = fresh = true;
      character = item.isCharacter;
      applied(*slot, item);
    }
    if (WvpChanged(written, item.worldViewProjection)) constants(*slot, item);
    BindItemTexture(ctx, item, bound, fresh);
    BindAndDrawItem(ctx, item, bound);
  }
  return true;
}

}  // namespace worldres
