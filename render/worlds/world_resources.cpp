#include "render/worlds/world_resources.h"

#include <string>

#include "archive/libarc.h"
#include "render/pictures.h"
#include "render/worlds/world_items.h"

namespace worldres {

bool LoadArchiveDds(gpu::Device* device, const char* name, gpu::ShaderResourceView** out) {
  if (out == nullptr) return false;
  *out = nullptr;
  if (device == nullptr) return false;
  libarc arc;
  const std::string file = arc.Extract(name);
  const bool ok = !file.empty() && gpu::Succeeded(LoadDdsTexture(device, file.c_str(), out));
  arc.Release();
  return ok && *out != nullptr;
}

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

bool WriteBuffer(gpu::DeviceContext* ctx, gpu::Buffer* buffer, const void* data, uint32_t bytes) {
  if (ctx == nullptr || buffer == nullptr) return false;
  gpu::MappedSubresource mapped;
  if (gpu::Failed(ctx->Map(buffer, 0, gpu::MapType::WriteDiscard, 0, &mapped)) || mapped.data == nullptr) return false;
  std::memcpy(mapped.data, data, bytes);
  ctx->Unmap(buffer, 0);
  return true;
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

void MeshBinder::Draw(gpu::DeviceContext* ctx, const DrawMesh& m, bool withTexture) {
  if (withTexture && m.textureView != texture_) {
    ctx->SetShaderResources(gpu::Stage::Pixel, 0, 1, &m.textureView);
    texture_ = m.textureView;
  }
  if (m.vertexBuffer != vertex_) {
    const uint32_t stride = sizeof(MeshVertex), offset = 0;
    ctx->IASetVertexBuffers(0, 1, &m.vertexBuffer, &stride, &offset);
    vertex_ = m.vertexBuffer;
  }
  if (m.indexBuffer != index_) {
    ctx->IASetIndexBuffer(m.indexBuffer, gpu::Format::R32_UINT, 0);
    index_ = m.indexBuffer;
  }
  if (m.indexBuffer != nullptr) ctx->DrawIndexed(m.indexCount, 0, 0);
}

}  // namespace worldres
