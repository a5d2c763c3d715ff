#pragma once
// Device helpers of the Underwater and Crystal Palace units beside those of world_textures.h:
// dynamic buffers with data and constant blocks written whole.
#include <cstdint>

#include "platform/gpu/gpu.h"

// A dynamic, CPU-writable buffer of `bytes` with optional initial data; null on failure (also
// without a device).
gpu::Buffer* MakeDynamicBuffer(gpu::Device* device, uint32_t bytes, uint32_t bindFlags, const void* init = nullptr);

namespace worldres {

// Maps `buffer` with write-discard and copies the block; false (contents kept) when it cannot.
template <class T>
bool WriteConstants(gpu::DeviceContext* ctx, gpu::Buffer* buffer, const T& block);

}  // namespace worldres

#include "render/worlds/world_textures.h"

template <class T>
bool worldres::WriteConstants(gpu::DeviceContext* ctx, gpu::Buffer* buffer, const T& block) {
  return UploadDiscard(ctx, buffer, &block, sizeof block);
}
