#pragma once
// The water and reflection resources several worlds share (held in the Brick Street block), and
// small helpers of the water worlds' draws.
#include <initializer_list>

#include "platform/gpu/gpu.h"
#include "platform/xmath/xmath.h"
#include "render/dxsystem_dx11.h"
#include "render/worlds/water_logic.h"
#include "render/worlds/world_resources.h"

// Makes the reflection target, the scene copy, the water grid, the alpha-blend and read-only
// depth states, in this order; false at the first failure.
bool CreateSharedWaterResources(dxsystem_dx11& r);
// Releases what CreateSharedWaterResources made (not the ground mask).
void ReleaseSharedWaterResources(dxsystem_dx11& r);

// A 60 x 60 R8 texture of one byte per cell (row z, column x) with its view; false when either
// cannot be made.
bool MakeCellMaskTexture(gpu::Device* device, const uint8_t mask[kGroundMaskSide * kGroundMaskSide],
                         gpu::Texture2D** texture, gpu::ShaderResourceView** view);

// Binds the water grid's buffers and draws all of it.
void DrawWaterGrid(dxsystem_dx11& r);

// Binds one buffer to slot 0 of each listed stage.
void BindConstants(gpu::DeviceContext* ctx, gpu::Buffer* buffer, std::initializer_list<gpu::Stage> stages);

// Binds a vertex buffer to stream 0 (stride 32, offset 0) and an R32_UINT index buffer (either may be null).
void BindMeshBuffers(gpu::DeviceContext* ctx, gpu::Buffer* vertices, gpu::Buffer* indices, uint32_t stride = 32);

// Puts the blend and depth-stencil states back to the device defaults.
void RestoreDefaultStates(gpu::DeviceContext* ctx);

// A matrix as the programs read it (transposed).
inline xm::float4x4 T(const xm::float4x4& m) { return xm::Transpose(m); }

// The matrices of `world` in the current camera (World, View, Projection, WorldViewProjection)
// and the eye, as every water block starts.
template <class Block>
void FillViewBlock(const dxsystem_dx11& r, const xm::float4x4& world, Block& b) {
  b.World = T(world);
  b.View = T(r.currentView);
  b.Projection = T(r.currentProjection);
  b.WorldViewProjection = T(world * r.currentView * r.currentProjection);
  b.CameraPos = EyePosition(r);
}

// Alpha blending over a depth test without writes, as the water sheets draw.
void BindAlphaAndReadOnlyDepth(const dxsystem_dx11& r);
