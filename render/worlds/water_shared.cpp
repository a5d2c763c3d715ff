// The shared water and reflection resources: creation, the per-stage ground mask, the
// reflection target of the reflection pass and the scene copy.
#include "render/worlds/water_shared.h"

#include <vector>

#include "formats/stage_file.h"
#include "render/device_objects.h"
#include "render/dxsystem_dx11.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "render/worlds/water_logic.h"
#include "render/worlds/world_resources.h"
#include "render/worlds/world_textures.h"

namespace {

// Picks a row of the table by world. Only Brick Street, Abandoned Houses and Crystal Palace have a
// colour. Any other world returns false with `colour` untouched, and BeginReflectionTarget then
// refuses the pass.
bool ReflectionClearColour(int world, float colour[4]) {
  static const float kColours[3][4] = {{0.4f, 0.4f, 0.4f, 1.0f}, {0.1f, 0.2f, 0.45f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}};
  const int row = world == WORLD_BRICK_STREET       ? 0
                  : world == WORLD_ABANDONED_HOUSES ? 1
                  : world == WORLD_CRYSTAL_PALACE   ? 2
                                                    : -1;
  if (row < 0) return false;
  for (int i = 0; i < 4; ++i) colour[i] = kColours[row][i];
  return true;
}

}  // namespace

// Both targets copy width, height and format from swap-chain buffer 0, so the scene copy matches
// what CopyResource copies into it. On failure, whatever was made earlier stays in the Brick
// Street block for ReleaseSharedWaterResources.
bool CreateSharedWaterResources(dxsystem_dx11& r) {
  gpu::Device* device = r.m_pDevice;
  if (device == nullptr || r.m_pSwapChain == nullptr) return false;
  BrickBlock& b = r.brick;
  // Reflection target and scene copy, as the back buffer.
  gpu::Texture2D* backBuffer = nullptr;
  // Only the back buffer's description is needed, so the reference is dropped right after reading
  // it.
  if (gpu::Failed(r.m_pSwapChain->GetBuffer(0, &backBuffer))) return false;
  const gpu::Texture2DDesc desc = backBuffer->desc();
  gpu::SafeRelease(backBuffer);
  // The reflection target gets a render-target view, a shader-resource view and its texture. The
  // scene copy gets no render-target view, because it is only filled by copying.
  if (!MakeTargetTexture(device, desc.width, desc.height, desc.format, kColourTarget, &b.reflectionTarget,
                         &b.reflectionView, nullptr, &b.reflectionTexture) ||
      !MakeTargetTexture(device, desc.width, desc.height, desc.format, kColourTarget, nullptr, &b.sceneCopyView,
                         nullptr, &b.sceneCopyTexture))
    return false;
  // The water grid.
  std::vector<GridVertex> vertices;
  std::vector<uint32_t> indices;
  BuildWaterGrid(vertices, indices);
  // DrawWaterGrid draws this many indices: 15000 for the 50 x 50 quads.
  b.waterGridIndexCount = static_cast<int32_t>(indices.size());
  b.waterGridVertexBuffer = devobj::MakeBuffer(device, vertices.data(),
                                               static_cast<uint32_t>(vertices.size() * sizeof(GridVertex)),
                                               gpu::BIND_VERTEX_BUFFER);
  if (b.waterGridVertexBuffer == nullptr) return false;
  // The index count times 4 bytes per uint32 index matches the R32_UINT format BindMeshBuffers
  // sets.
  b.waterGridIndexBuffer = devobj::MakeBuffer(device, indices.data(), static_cast<uint32_t>(indices.size() * 4),
                                              gpu::BIND_INDEX_BUFFER);
  if (b.waterGridIndexBuffer == nullptr) return false;
  // Alpha blending, then depth test without writes.
  gpu::BlendDesc alpha = devobj::Blending(gpu::Blend::SrcAlpha, gpu::Blend::InvSrcAlpha);
  if (gpu::Failed(device->CreateBlendState(&alpha, &b.alphaBlendState))) return false;
  // A Less test without depth writes hides the water behind nearer geometry, while letting what is
  // drawn after it still pass the test.
  gpu::DepthStencilDesc readOnly = devobj::DepthTest(gpu::ComparisonFunc::Less, false);
  return !gpu::Failed(device->CreateDepthStencilState(&readOnly, &b.depthReadOnlyState));
}

void ReleaseSharedWaterResources(dxsystem_dx11& r) {
  BrickBlock& b = r.brick;
  gpu::SafeRelease(b.waterGridVertexBuffer);
  gpu::SafeRelease(b.waterGridIndexBuffer);
  gpu::SafeRelease(b.reflectionView);
  gpu::SafeRelease(b.reflectionTarget);
  gpu::SafeRelease(b.reflectionTexture);
  gpu::SafeRelease(b.sceneCopyView);
  gpu::SafeRelease(b.sceneCopyTexture);
  gpu::SafeRelease(b.alphaBlendState);
  gpu::SafeRelease(b.depthReadOnlyState);
}

void ReleaseGroundMaskTexture(dxsystem_dx11& r) {
  gpu::SafeRelease(r.brick.groundMaskTexture);
  gpu::SafeRelease(r.brick.groundMaskView);
}

// Runs once per stage. The old stage's texture and view are released before the new 3600-byte mask
// replaces them.
bool UpdateGroundMaskTexture(dxsystem_dx11& r, const StageImage& stage) {
  ReleaseGroundMaskTexture(r);
  uint8_t mask[kGroundMaskSide * kGroundMaskSide];
  BuildGroundMask(stage, mask);
  return MakeCellMaskTexture(r.m_pDevice, mask, &r.brick.groundMaskTexture, &r.brick.groundMaskView);
}

// Same pattern as the ground mask, for the goal-spot texture.
bool UpdateGoalSpotTexture(dxsystem_dx11& r, const StageImage& stage) {
  gpu::SafeRelease(r.brick.goalSpotTexture);
  gpu::SafeRelease(r.brick.goalSpotView);
  uint8_t mask[kGroundMaskSide * kGroundMaskSide];
  BuildGoalSpotMask(stage, mask);
  return MakeCellMaskTexture(r.m_pDevice, mask, &r.brick.goalSpotTexture, &r.brick.goalSpotView);
}

// The row pitch is 60 bytes because R8 stores one byte per texel. If the view cannot be made, the
// texture stays in `*texture`.
bool MakeCellMaskTexture(gpu::Device* device, const uint8_t mask[kGroundMaskSide * kGroundMaskSide],
                         gpu::Texture2D** texture, gpu::ShaderResourceView** view) {
  if (device == nullptr) return false;
  gpu::Texture2DDesc d;
  d.width = d.height = kGroundMaskSide;
  d.format = gpu::Format::R8_UNORM;
  d.bindFlags = gpu::BIND_SHADER_RESOURCE;
  const gpu::SubresourceData init{mask, kGroundMaskSide, 0};
  if (gpu::Failed(device->CreateTexture2D(&d, &init, texture))) return false;
  return !gpu::Failed(device->CreateShaderResourceView(*texture, nullptr, view));
}

// Pixel registers 0 to 15 are unbound first, because a texture cannot be read and rendered to at
// once. The pass shares mainDSV and clears its depth to 1.0, which wipes any depth already in it.
bool BeginReflectionTarget(dxsystem_dx11& r, int world) {
  float colour[4];
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (!ReflectionClearColour(world, colour) || ctx == nullptr || r.brick.reflectionTarget == nullptr) return false;
  // The previous frame's reflection may still be bound for reading.
  ClearPixelViews(ctx, 16);
  ctx->OMSetRenderTargets(1, &r.brick.reflectionTarget, r.mainDSV);
  ctx->RSSetViewports(1, &r.mainViewport);
  // The mirrored view turns the winding round: draw both faces, as the main pass does.
  if (r.mainPassRasterState != nullptr) ctx->RSSetState(r.mainPassRasterState);
  ctx->ClearRenderTargetView(r.brick.reflectionTarget, colour);
  if (r.mainDSV != nullptr) ctx->ClearDepthStencilView(r.mainDSV, gpu::CLEAR_DEPTH, 1.0f, 0);
  return true;
}

void CopySceneForWater(dxsystem_dx11& r) {
  // Uses the Crystal Palace scene target when it exists, otherwise the back buffer. Nothing is
  // copied when either texture or the context is missing.
  const gpu::RenderTargetView* drawn = CrystalSceneTarget(r);
  gpu::Resource* scene = drawn != nullptr ? drawn->resource() : r.backBufferTexture;
  if (r.m_pImmediateContext == nullptr || r.brick.sceneCopyTexture == nullptr || scene == nullptr) return;
  r.m_pImmediateContext->CopyResource(r.brick.sceneCopyTexture, scene);
}

// The default stride of 32 is sizeof(GridVertex).
void DrawWaterGrid(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  BindMeshBuffers(ctx, r.brick.waterGridVertexBuffer, r.brick.waterGridIndexBuffer);
  ctx->DrawIndexed(static_cast<uint32_t>(r.brick.waterGridIndexCount), 0, 0);
}

// A null blend factor and an all-ones sample mask keep every sample.
void BindAlphaAndReadOnlyDepth(const dxsystem_dx11& r) {
  r.m_pImmediateContext->OMSetBlendState(r.brick.alphaBlendState, nullptr, 0xFFFFFFFFu);
  r.m_pImmediateContext->OMSetDepthStencilState(r.brick.depthReadOnlyState, 0);
}

// The same buffer goes to constant slot 0 of each stage in the list.
void BindConstants(gpu::DeviceContext* ctx, gpu::Buffer* buffer, std::initializer_list<gpu::Stage> stages) {
  for (gpu::Stage s : stages) ctx->SetConstantBuffers(s, 0, 1, &buffer);
}

void BindMeshBuffers(gpu::DeviceContext* ctx, gpu::Buffer* vertices, gpu::Buffer* indices, uint32_t stride) {
  if (vertices != nullptr) {
    const uint32_t offset = 0;
    ctx->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
  }
  if (indices != nullptr) ctx->IASetIndexBuffer(indices, gpu::Format::R32_UINT, 0);
}

// Null states put the device's defaults back.
void RestoreDefaultStates(gpu::DeviceContext* ctx) {
  ctx->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
  ctx->OMSetDepthStencilState(nullptr, 0);
}
