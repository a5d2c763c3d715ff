#pragma once
// Buffers the world units fill from the CPU: made dynamic, written whole with discard.
#include <cstddef>
#include <cstdint>

#include "platform/gpu/gpu.h"

// A dynamic, CPU-writable buffer of `bytes` with optional initial data; null on failure (also
// without a device).
gpu::Buffer* MakeDynamicBuffer(gpu::Device* device, uint32_t bytes, uint32_t bindFlags, const void* init = nullptr);

// Maps `buffer` with discard and copies `bytes` of `data`; false (nothing written) when the map
// fails or there is no buffer.
bool UploadDiscard(gpu::DeviceContext* ctx, gpu::Buffer* buffer, const void* data, size_t bytes);
