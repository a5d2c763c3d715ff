#pragma once
// Device helpers of the Underwater and Crystal Palace units beside those of world_textures.h:
// dynamic buffers with data and screen-sized targets that keep their texture.
#include <cstdint>

#include "platform/gpu/gpu.h"

namespace worldres {

// A dynamic, CPU-writable buffer of `bytes` with optional initial data; null on failure.
gpu::Buffer* MakeDynamicBuffer(gpu::Device* device, uint32_t bytes, uint32_t bindFlags, const void* init = nullptr);

// Maps `buffer` with write-discard and copies the block; false (contents kept) when it cannot.
template <class T>
bool WriteConstants(gpu::DeviceContext* ctx, gpu::Buffer* buffer, const T& block);

// A one-mip texture bound as render target and shader resource, with both default views; the
// texture is kept in `texture`. On failure everything made is released and false returned.
bool MakeColourTarget(gpu::Device* device, uint32_t width, uint32_t height, gpu::Format format,
                      gpu::Texture2D** texture, gpu::RenderTargetView** target, gpu::ShaderResourceView** view);

}  // namespace worldres

#include "render/worlds/world_textures.h"

template <class T>
bool worldres::WriteConstants(gpu::DeviceContext* ctx, gpu::Buffer* buffer, const T& block) {
  return UploadDiscard(ctx, buffer, &block, sizeof block);
}
