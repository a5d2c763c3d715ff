#pragma once
// The world units' draw of the renderer's main list: every queued item (occluder registrations and
// items moved to the see-through list skipped), the constant block rewritten only when the item's
// world-view-projection matrix changes, textures and buffers bound only when they change.
#include <cstring>

#include "render/dxsystem_dx11.h"

// Map with discard and copy `size` bytes; false (the old contents kept) when the map fails.
bool UploadConstants(gpu::DeviceContext* ctx, gpu::Buffer* buffer, const void* data, size_t size);

// `fill(item)` writes the item's fields into `block` before each upload.
template <class Block, class Fill>
void DrawMainListItems(dxsystem_dx11& r, gpu::Buffer* constants, Block& block, Fill&& fill) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr) return;
  xm::float4x4 written = xm::float4x4::Identity();  // before the first item
  gpu::Buffer *vertex = nullptr, *index = nullptr;
  gpu::ShaderResourceView* texture = nullptr;
  bool anyTexture = false;
  for (int32_t i = 0; i < r.mainCount; ++i) {
    const DrawItem& item = r.mainList[i];
    if (item.mode == SUBMIT_REGISTER_OCCLUDER || item.drawFlag == 0) continue;
    if (xm::MaxElementDifference(written, item.worldViewProjection) > 0.000001f) {
      fill(item);
      if (UploadConstants(ctx, constants, &block, sizeof block)) written = item.worldViewProjection;
    }
    if (!anyTexture || item.mesh.textureView != texture) {
      ctx->SetShaderResources(gpu::Stage::Pixel, 0, 1, &item.mesh.textureView);
      texture = item.mesh.textureView;
      anyTexture = true;
    }
    if (item.mesh.vertexBuffer != vertex) {
      const uint32_t stride = 32, offset = 0;
      ctx->IASetVertexBuffers(0, 1, &item.mesh.vertexBuffer, &stride, &offset);
      vertex = item.mesh.vertexBuffer;
    }
    if (item.mesh.indexBuffer == nullptr) {  // a mesh without indices draws its vertices
      ctx->Draw(item.mesh.vertexCount, 0);
      continue;
    }
    if (item.mesh.indexBuffer != index) {
      ctx->IASetIndexBuffer(item.mesh.indexBuffer, gpu::Format::R32_UINT, 0);
      index = item.mesh.indexBuffer;
    }
    ctx->DrawIndexed(item.mesh.indexCount, 0, 0);
  }
}

// Clears pixel-shader resource slots first .. first + count - 1.
void ClearPixelResources(gpu::DeviceContext* ctx, uint32_t first, uint32_t count);
