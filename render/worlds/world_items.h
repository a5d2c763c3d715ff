#pragma once
// The walk over the main draw list that the world units' object draws share.
#include "render/dxsystem_dx11.h"
#include "render/shader_manager.h"

namespace worldres {

// Binds an item's texture (pixel slot 0), vertex buffer (stride 32) and 32-bit index buffer, each
// only when it differs from the one bound last, and draws its indices.
class MeshBinder {
 public:
  void Draw(gpu::DeviceContext* ctx, const DrawMesh& m, bool withTexture);
  // After an effect application, which unbinds the textures.
  void ForgetTexture() { texture_ = nullptr; }

 private:
  gpu::Buffer* vertex_ = nullptr;
  gpu::Buffer* index_ = nullptr;
  gpu::ShaderResourceView* texture_ = nullptr;
};

inline bool SlotCanDraw(const EffectSlot* slot) {
  return slot != nullptr && slot->vertexShader != nullptr && slot->constantBuffer != nullptr;
}

// Draws every item of the main list whose drawFlag is set and that is no occluder registration.
// The first such item applies `characterEffect` or `objectEffect` by its character flag, and a
// change of the flag applies the other; `applied(slot, item)` binds the effect's resources. A
// slot that cannot draw ends the walk (false). `constants(slot, item)` writes the item's
// constants when its world-view-projection differs from the last one written (identity first).
template <class Applied, class Constants>
bool DrawListWithEffects(dxsystem_dx11& r, int objectEffect, int characterEffect, Applied applied,
                         Constants constants) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  xm::float4x4 last = xm::float4x4::Identity();
  EffectSlot* slot = nullptr;
  bool started = false;
  uint8_t character = 0;
  MeshBinder binder;
  for (int32_t i = 0; i < r.mainCount; ++i) {
    const DrawItem& item = r.mainList[i];
    if (item.drawFlag == 0 || item.mode == SUBMIT_REGISTER_OCCLUDER) continue;
    if (!started || item.isCharacter != character) {
      slot = g_shaderManager.BeginEffect(item.isCharacter ? characterEffect : objectEffect);
      if (!SlotCanDraw(slot)) return false;
      started = true;
      character = item.isCharacter;
      applied(*slot, item);
      binder.ForgetTexture();
    }
    if (xm::MaxElementDifference(item.worldViewProjection, last) > 0.000001f) {
      last = item.worldViewProjection;
      constants(*slot, item);
    }
    binder.Draw(ctx, item.mesh, true);
  }
  return true;
}

}  // namespace worldres
