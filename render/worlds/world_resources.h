#pragma once
// Small device helpers the world units share: textures from the archive, dynamic buffers,
// constant writes and screen-sized targets.
#include <cstdint>
#include <cstring>

#include "platform/gpu/gpu.h"

namespace worldres {

// The DDS file `name` of the archive as a view; false (view empty) when it is missing or broken.
bool LoadArchiveDds(gpu::Device* device, const char* name, gpu::ShaderResourceView** out);

// A dynamic, CPU-writable buffer of `bytes` with optional initial data; null on failure.
gpu::Buffer* MakeDynamicBuffer(gpu::Device* device, uint32_t bytes, uint32_t bindFlags, const void* init = nullptr);

// Maps `buffer` with write-discard and copies `bytes`; false (contents kept) when it cannot.
bool WriteBuffer(gpu::DeviceContext* ctx, gpu::Buffer* buffer, const void* data, uint32_t bytes);
template <class T>
bool WriteConstants(gpu::DeviceContext* ctx, gpu::Buffer* buffer, const T& block) {
  return WriteBuffer(ctx, buffer, &block, sizeof block);
}

// A one-mip texture bound as render target and shader resource, with both default views.
// On failure everything made is released and false returned.
bool MakeColourTarget(gpu::Device* device, uint32_t width, uint32_t height, gpu::Format format,
                      gpu::Texture2D** texture, gpu::RenderTargetView** target, gpu::ShaderResourceView** view);

}  // namespace worldres
