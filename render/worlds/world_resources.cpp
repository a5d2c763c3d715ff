#include "render/worlds/world_resources.h"

namespace worldres {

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

bool MakeColourTarget(gpu::Device* device, uint32_t width, uint32_t height, gpu::Format format,
                      gpu::Texture2D** texture, gpu::RenderTargetView** target, gpu::ShaderResourceView** view) {
  if (device == nullptr || width == 0 || height == 0) return false;
  gpu::Texture2DDesc d;
  d.width = width;
  d.height = height;
  d.format = format;
  d.bindFlags = gpu::BIND_RENDER_TARGET | gpu::BIND_SHADER_RESOURCE;
  if (gpu::Failed(device->CreateTexture2D(&d, nullptr, texture))) return false;
  if (gpu::Failed(device->CreateRenderTargetView(*texture, nullptr, target)) ||
      gpu::Failed(device->CreateShaderResourceView(*texture, nullptr, view))) {
    gpu::SafeRelease(*target);
    gpu::SafeRelease(*view);
    gpu::SafeRelease(*texture);
    return false;
  }
  return true;
}

}  // namespace worldres
