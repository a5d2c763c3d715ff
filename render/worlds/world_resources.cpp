#include "render/worlds/world_resources.h"

#include <cstring>

#include "render/dxsystem_dx11.h"

gpu::Buffer* MakeDynamicBuffer(gpu::Device* device, uint32_t bytes, uint32_t bindFlags, const void* init) {
  if (device == nullptr) return nullptr;
  gpu::BufferDesc d;
  d.byteWidth = bytes;
  d.usage = gpu::Usage::Dynamic;
  d.bindFlags = bindFlags;
  d.cpuAccessFlags = gpu::CPU_ACCESS_WRITE;
  const gpu::SubresourceData data{init, 0, 0};
  gpu::Buffer* b = nullptr;
  if (gpu::Failed(device->CreateBuffer(&d, init != nullptr ? &data : nullptr, &b))) return nullptr;
  return b;
}

bool UploadDiscard(gpu::DeviceContext* ctx, gpu::Buffer* buffer, const void* data, size_t bytes) {
  if (ctx == nullptr || buffer == nullptr) return false;
  gpu::MappedSubresource mapped;
  if (gpu::Failed(ctx->Map(buffer, 0, gpu::MapType::WriteDiscard, 0, &mapped))) return false;
  std::memcpy(mapped.data, data, bytes);
  ctx->Unmap(buffer, 0);
  return true;
}

void ClearPixelViews(gpu::DeviceContext* ctx, uint32_t count) {
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, count, nullptr);
}

xm::float4 EyePosition(const dxsystem_dx11& r) { return {r.orbitEye.x, r.orbitEye.y, r.orbitEye.z, 1.0f}; }
