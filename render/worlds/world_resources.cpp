#include "render/worlds/world_resources.h"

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
