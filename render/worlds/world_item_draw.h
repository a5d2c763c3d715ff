#pragma once
// What the world units' object and character draws share: which items of the main list they
// draw, the change test of their constants and binding an item's texture and buffers only when
// they differ from those bound last.
#include "platform/gpu/gpu.h"
#include "render/draw_types.h"
#include "render/dxsystem_dx11.h"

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

// The fields that every lit object layout shares (World, WorldViewProjection, LightDir,
// CameraPos, pcfOffsets), matrices transposed.
template <class Layout>
void FillLitObjectFields(const dxsystem_dx11& r, const DrawItem& item, Layout& p) {
  p.World = xm::Transpose(item.world);
  p.WorldViewProjection = xm::Transpose(item.worldViewProjection);
  p.LightDir = item.lightVector;
  p.CameraPos = {r.orbitEye.x, r.orbitEye.y, r.orbitEye.z, 1};
  for (int i = 0; i < 12; ++i) p.pcfOffsets[i] = r.pcfOffsets[i];
}

// The objects of the main list: `write(item)` when the item's world-view-projection differs from
// the last written (the first against the identity), then its texture, buffers and draw.
template <class Write>
void DrawObjectItems(dxsystem_dx11& r, gpu::DeviceContext* ctx, Write&& write) {
  ItemBindings bound;
  xm::float4x4 written = xm::float4x4::Identity();
  for (int32_t i = 0; i < r.mainCount; ++i) {
    const DrawItem& item = r.mainList[i];
    if (!IsWorldObjectItem(item)) continue;
    if (WvpChanged(written, item.worldViewProjection)) write(item);
    BindItemTexture(ctx, item, bound, false);
    BindAndDrawItem(ctx, item, bound);
  }
}

// The characters of the main list: `write(item)` for each, its texture when it differs from the
// last (the first always), its buffers and draw.
template <class Write>
void DrawCharacterItems(dxsystem_dx11& r, gpu::DeviceContext* ctx, Write&& write) {
  ItemBindings bound;
  bool first = true;
  for (int32_t i = 0; i < r.mainCount; ++i) {
    const DrawItem& item = r.mainList[i];
    if (!IsCharacterItem(item)) continue;
    write(item);
    BindItemTexture(ctx, item, bound, first);
    first = false;
    bound.vertex = bound.index = nullptr;  // every character binds its buffers
    BindAndDrawItem(ctx, item, bound);
  }
}
