/*
 * Helpers for the world units' draws: one copies a constant block into a buffer through a
 * discarding map, and the other unbinds a run of pixel-shader resource slots.
 */
#include "render/worlds/list_draw.h"

bool UploadConstants(gpu::DeviceContext* ctx, gpu::Buffer* buffer, const void* data, size_t size) {
  if (ctx == nullptr || buffer == nullptr) return false;
  gpu::MappedSubresource mapped;
  if (gpu::Failed(ctx->Map(buffer, 0, gpu::MapType::WriteDiscard, 0, &mapped))) return false;
  std::memcpy(mapped.data, data, size);
  ctx->Unmap(buffer, 0);
  return true;
}

void ClearPixelResources(gpu::DeviceContext* ctx, uint32_t first, uint32_t count) {
  if (ctx == nullptr) return;
  // Holds 16 nulls, so count must be at most 16.
  gpu::ShaderResourceView* none[16] = {};
  ctx->SetShaderResources(gpu::Stage::Pixel, first, count, none);
}
