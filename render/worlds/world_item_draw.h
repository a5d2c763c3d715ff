#pragma once
// What the world units' object and character draws share: which items of the main list they
// draw, the change test of their constants and binding an item's texture and buffers only when
// they differ from those bound last.
#include "platform/gpu/gpu.h"
#include "render/draw_types.h"

// Objects: not an occluder registration, not a character, not moved to the see-through list.
inline bool IsWorldObjectItem(const DrawItem& item) {
  return item.mode != SUBMIT_REGISTER_OCCLUDER && item.isCharacter != 1 && item.drawFlag != 0;
}
// Characters: a character that is not an occluder registration.
inline bool IsCharacterItem(const DrawItem& item) {
  return item.isCharacter == 1 && item.mode != SUBMIT_REGISTER_OCCLUDER;
}

// True (and `written` takes the new matrix) when an element differs by more than 0.000001.
inline bool WvpChanged(xm::float4x4& written, const xm::float4x4& wvp) {
  if (!(xm::MaxElementDifference(written, wvp) > 0.000001f)) return false;
  written = wvp;
  return true;
}

struct ItemBindings {
  gpu::ShaderResourceView* texture = nullptr;
  gpu::Buffer* vertex = nullptr;
  gpu::Buffer* index = nullptr;
};

// The item's texture to pixel register 0 when `always` or when it differs from the last bound.
inline void BindItemTexture(gpu::DeviceContext* ctx, const DrawItem& item, ItemBindings& bound, bool always) {
  if (!always && item.mesh.textureView == bound.texture) return;
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, 1, &item.mesh.textureView);
  bound.texture = item.mesh.textureView;
}

// The item's vertex buffer (stride 32) and index buffer (32-bit), each when it differs from the
// last bound; then its draw.
inline void BindAndDrawItem(gpu::DeviceContext* ctx, const DrawItem& item, ItemBindings& bound) {
  const DrawMesh& m = item.mesh;
  if (m.vertexBuffer != bound.vertex) {
    const uint32_t stride = sizeof(MeshVertex), offset = 0;
    ctx->IASetVertexBuffers(0, 1, &m.vertexBuffer, &stride, &offset);
    bound.vertex = m.vertexBuffer;
  }
  if (m.indexBuffer != nullptr && m.indexBuffer != bound.index) {
    ctx->IASetIndexBuffer(m.indexBuffer, gpu::Format::R32_UINT, 0);
    bound.index = m.indexBuffer;
  }
  if (m.indexBuffer != nullptr && m.indexCount != 0) ctx->DrawIndexed(m.indexCount, 0, 0);
  else ctx->Draw(m.vertexCount, 0);
}
