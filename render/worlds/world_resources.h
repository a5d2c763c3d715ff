#pragma once
// What the world units' draws share beside the walk: buffers filled from the CPU (made dynamic,
// written whole with discard), unbinding their pictures, and the eye point their programs read.
#include <cstddef>
#include <cstdint>

#include "platform/gpu/gpu.h"
#include "platform/xmath/xmath.h"

class dxsystem_dx11;

// A dynamic, CPU-writable buffer of `bytes` with optional initial data; null on failure (also
// without a device).
gpu::Buffer* MakeDynamicBuffer(gpu::Device* device, uint32_t bytes, uint32_t bindFlags, const void* init = nullptr);

// A structured buffer of `count` elements of `stride` bytes (filled from `init` when given) with a
// shader-resource and an unordered-access view of all of it; on failure nothing made is kept.
bool MakeStructuredBuffer(gpu::Device* device, uint32_t stride, uint32_t count, const void* init, gpu::Buffer** buffer,
                          gpu::ShaderResourceView** srv, gpu::UnorderedAccessView** uav);

// Maps `buffer` with discard and copies `bytes` of `data`; false (nothing written) when the map
// fails or there is no buffer.
bool UploadDiscard(gpu::DeviceContext* ctx, gpu::Buffer* buffer, const void* data, size_t bytes);

// Unbinds pixel-shader resource registers 0 .. count - 1.
void ClearPixelViews(gpu::DeviceContext* ctx, uint32_t count);

// The camera's eye as a point (w = 1), as the programs' CameraPos.
xm::float4 EyePosition(const dxsystem_dx11& r);

// The seed of a world's random sets: the device's entropy, unless a fixed seed is set (the
// capture tool's --seed, so that a run can be repeated).
uint32_t WorldRandomSeed();
// 0 goes back to the device's entropy.
void FixWorldRandomSeed(uint32_t seed);
