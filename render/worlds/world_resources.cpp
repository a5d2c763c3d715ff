/*
 * Small device helpers and the world seed shared by the world units. They create dynamic buffers,
 * and structured buffers with both views. They upload whole buffers with discard, unbind pixel
 * resources and give the eye point as a w = 1 vector. A module-wide seed, when non-zero, replaces
 * fresh entropy so runs can be repeated.
 */
#include "render/worlds/world_resources.h"

#include <cstring>
#include <random>

#include "render/dxsystem_dx11.h"

// Dynamic usage with CPU write access is what lets UploadDiscard map the buffer.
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

bool MakeStructuredBuffer(gpu::Device* device, uint32_t stride, uint32_t count, const void* init, gpu::Buffer** buffer,
                          gpu::ShaderResourceView** srv, gpu::UnorderedAccessView** uav) {
  if (device == nullptr) return false;
  gpu::BufferDesc d;
  // The size is stride * count in 32-bit arithmetic.
  d.byteWidth = stride * count;
  d.bindFlags = gpu::BIND_SHADER_RESOURCE | gpu::BIND_UNORDERED_ACCESS;
  d.miscFlags = gpu::MISC_BUFFER_STRUCTURED;
  d.structureByteStride = stride;
  const gpu::SubresourceData data{init, 0, 0};
  if (gpu::Failed(device->CreateBuffer(&d, init != nullptr ? &data : nullptr, buffer))) return false;
  gpu::ShaderResourceViewDesc v;
  v.dimension = gpu::ViewDimension::Buffer;
  v.numElements = count;
  gpu::UnorderedAccessViewDesc u;
  u.dimension = gpu::ViewDimension::Buffer;
  u.numElements = count;
  // If either view fails, the shader-resource view and the buffer are released.
  if (gpu::Failed(device->CreateShaderResourceView(*buffer, &v, srv)) ||
      gpu::Failed(device->CreateUnorderedAccessView(*buffer, &u, uav))) {
    gpu::SafeRelease(*srv);
    gpu::SafeRelease(*buffer);
    return false;
  }
  return true;
}

bool UploadDiscard(gpu::DeviceContext* ctx, gpu::Buffer* buffer, const void* data, size_t bytes) {
  if (ctx == nullptr || buffer == nullptr) return false;
  gpu::MappedSubresource mapped;
  // With discard the old contents are gone, so each upload must write everything the draw reads.
  // `bytes` must not exceed the buffer's size.
  if (gpu::Failed(ctx->Map(buffer, 0, gpu::MapType::WriteDiscard, 0, &mapped))) return false;
  std::memcpy(mapped.data, data, bytes);
  ctx->Unmap(buffer, 0);
  return true;
}

void ClearPixelViews(gpu::DeviceContext* ctx, uint32_t count) {
  // A null array unbinds registers 0 to count - 1.
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, count, nullptr);
}

xm::float4 EyePosition(const dxsystem_dx11& r) { return {r.orbitEye.x, r.orbitEye.y, r.orbitEye.z, 1.0f}; }

namespace {
uint32_t g_fixedWorldSeed = 0;
}

// Zero means "not fixed", so 0 itself can never be a fixed seed. Otherwise every call asks
// random_device for a new value.
uint32_t WorldRandomSeed() { return g_fixedWorldSeed != 0 ? g_fixedWorldSeed : std::random_device{}(); }

void FixWorldRandomSeed(uint32_t seed) { g_fixedWorldSeed = seed; }
