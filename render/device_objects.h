#pragma once
// Descriptions of the states the renderer's passes make, and buffers made with their data.
#include "platform/gpu/gpu.h"

namespace devobj {

// Blending on: colour src x source + dst x destination, alpha srcAlpha x source + dstAlpha x
// destination, all channels written.
inline gpu::BlendDesc Blending(gpu::Blend src, gpu::Blend dst, gpu::Blend srcAlpha = gpu::Blend::One,
                               gpu::Blend dstAlpha = gpu::Blend::Zero) {
  gpu::BlendDesc d;
  gpu::RenderTargetBlendDesc& rt = d.renderTarget[0];
  rt.blendEnable = true;
  rt.srcBlend = src;
  rt.destBlend = dst;
  rt.blendOp = gpu::BlendOp::Add;
  rt.srcBlendAlpha = srcAlpha;
  rt.destBlendAlpha = dstAlpha;
  rt.blendOpAlpha = gpu::BlendOp::Add;
  rt.renderTargetWriteMask = gpu::COLOR_WRITE_ALL;
  return d;
}

// Depth test with `f`, depth writes or not, no stencil.
inline gpu::DepthStencilDesc DepthTest(gpu::ComparisonFunc f, bool write) {
  gpu::DepthStencilDesc d;
  d.depthEnable = true;
  d.depthWriteAll = write;
  d.depthFunc = f;
  d.stencilEnable = false;
  return d;
}

// Solid fill, no culling.
inline gpu::RasterizerDesc NoCulling(bool depthClip) {
  gpu::RasterizerDesc d;
  d.fillMode = gpu::FillMode::Solid;
  d.cullMode = gpu::CullMode::None;
  d.depthClipEnable = depthClip;
  return d;
}

// Linear filtering with `mode` on every axis, border colour 0, all mip levels from the first.
inline gpu::SamplerDesc LinearSampler(gpu::AddressMode mode) {
  gpu::SamplerDesc d;
  d.filter = gpu::Filter::MIN_MAG_MIP_LINEAR;
  d.addressU = d.addressV = d.addressW = mode;
  for (float& c : d.borderColor) c = 0;
  d.minLOD = 0;
  d.maxLOD = gpu::kFloatMax;
  return d;
}

// A default-usage buffer holding `bytes` bytes of `data` (zeros when it is null); null when it
// cannot be made.
inline gpu::Buffer* MakeBuffer(gpu::Device* device, const void* data, uint32_t bytes, uint32_t bindFlags) {
  if (device == nullptr) return nullptr;
  gpu::BufferDesc d;
  d.byteWidth = bytes;
  d.usage = gpu::Usage::Default;
  d.bindFlags = bindFlags;
  gpu::SubresourceData init{data, 0, 0};
  gpu::Buffer* b = nullptr;
  if (gpu::Failed(device->CreateBuffer(&d, &init, &b))) return nullptr;
  return b;
}

}  // namespace devobj
