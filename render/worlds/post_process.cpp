// The post-process system: the off-screen scene target and the god-ray, edge-glow and composite
// passes that put it on the back buffer.
#include <cstring>

#include "render/device_objects.h"
#include "render/dxsystem_dx11.h"
#include "render/effect_constants.h"
#include "render/frame.h"
#include "render/shader_manager.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "render/worlds/scrap_sparks.h"
#include "render/worlds/world_resources.h"
#include "render/worlds/world_textures.h"

namespace {

// Constant blocks with the room their buffers have, zero beyond the fields.
struct GodRayBlock {
  CBufferGodRay fields;
  // The padding makes the block exactly as large as its GPU buffer, because ScreenPass updates the
  // whole buffer from it.
  uint8_t spare[288 - sizeof(CBufferGodRay)];
};
struct EdgeGlowBlock {
  CBufferEdgeGlow fields;
  uint8_t spare[368 - sizeof(CBufferEdgeGlow)];
};
// These sizes match the 16-, 288- and 368-byte constant buffers made in PostProcessInit.
static_assert(sizeof(GodRayBlock) == 288 && sizeof(EdgeGlowBlock) == 368 && sizeof(CBufferSettings) == 16);

// One target bound without depth, cleared to opaque black, with the viewport given.
void BeginTarget(gpu::DeviceContext* ctx, gpu::RenderTargetView* target, float w, float h) {
  ctx->OMSetRenderTargets(1, &target, nullptr);
  const gpu::Viewport vp{0, 0, w, h, 0, 1};
  ctx->RSSetViewports(1, &vp);
  const float black[4] = {0, 0, 0, 1};
  // The viewport is set even when the target is null; only the clear is skipped.
  if (target != nullptr) ctx->ClearRenderTargetView(target, black);
}

void DrawQuad(const PostProcessBlock& p, gpu::DeviceContext* ctx) {
  const uint32_t stride = sizeof(QuadVertex), offset = 0;
  ctx->IASetVertexBuffers(0, 1, &p.quadVertexBuffer, &stride, &offset);
  ctx->IASetIndexBuffer(p.quadIndexBuffer, gpu::Format::R32_UINT, 0);
  // Six indices make the two triangles of the quad.
  ctx->DrawIndexed(6, 0, 0);
}

// Where one screen pass finds its constants and its input picture (pixel registers).
struct PassInputs {
  uint32_t constantSlot;
  gpu::Buffer* constants;
  uint32_t viewSlot;
  gpu::ShaderResourceView* view;
  uint32_t samplerSlot;
};

// The effect over the screen quad, after a whole update of its constants from `block`.
template <class Block>
void ScreenPass(const PostProcessBlock& p, gpu::DeviceContext* ctx, int effect, const PassInputs& in,
                const Block& block) {
  if (g_shaderManager.BeginEffect(effect) == nullptr) return;
  // With no box given, the update writes the entire buffer, reading that many bytes from block;
  // this is why the blocks are padded to the buffer sizes.
  if (in.constants != nullptr) ctx->UpdateSubresource(in.constants, 0, nullptr, &block, 0, 0);
  ctx->SetConstantBuffers(gpu::Stage::Pixel, in.constantSlot, 1, &in.constants);
  ctx->SetShaderResources(gpu::Stage::Pixel, in.viewSlot, 1, &in.view);
  ctx->SetSamplers(gpu::Stage::Pixel, in.samplerSlot, 1, &p.postLinearSampler);
  DrawQuad(p, ctx);
}

}  // namespace

bool PostProcessInit(dxsystem_dx11& r) {
  gpu::Device* device = r.m_pDevice;
  PostProcessBlock& p = r.postProcess;
  gpu::Texture2D* buffer = nullptr;
  // GetBuffer adds a reference to the back buffer, which is released right after its description
  // is read.
  if (device == nullptr || r.m_pSwapChain == nullptr || gpu::Failed(r.m_pSwapChain->GetBuffer(0, &buffer)))
    return false;
  const gpu::Texture2DDesc back = buffer->desc();
  buffer->Release();
  const uint32_t w = back.width, h = back.height;
  MakeTargetTexture(device, w, h, back.format, kColourTarget, &p.postSceneTarget, &p.postSceneView);
  MakeTargetTexture(device, w, h, back.format, kColourTarget, &p.godRayTarget, &p.godRayView);
  // The occlusion target is a quarter of each side; for example, a 1920×1080 back buffer gives
  // 480×270.
  MakeTargetTexture(device, w / 4, h / 4, back.format, kColourTarget, &p.occlusionTarget, &p.occlusionView);

  const float hw = static_cast<float>(w) / 2, hh = static_cast<float>(h) / 2;
  // The quad is in pixel units, centred on the origin, with u running opposite to x: the corner at
  // x = hw has u = 0.
  const QuadVertex quad[4] = {
      {{hw, hh, 0}, {0, 0}}, {{-hw, hh, 0}, {1, 0}}, {{hw, -hh, 0}, {0, 1}}, {{-hw, -hh, 0}, {1, 1}}};
  // The two triangles are 0-1-2 and 2-1-3.
  const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
  p.quadVertexBuffer = devobj::MakeBuffer(device, quad, sizeof quad, gpu::BIND_VERTEX_BUFFER);
  p.quadIndexBuffer = devobj::MakeBuffer(device, indices, sizeof indices, gpu::BIND_INDEX_BUFFER);

  const gpu::RasterizerDesc raster = devobj::NoCulling(true);
  // Only a rasterizer-state failure stops init; the results of the blend-state and sampler-state
  // calls below are not checked.
  if (gpu::Failed(device->CreateRasterizerState(&raster, &p.postRasterState))) return false;
  const gpu::BlendDesc additive = devobj::Blending(gpu::Blend::One, gpu::Blend::One);
  device->CreateBlendState(&additive, &p.postAdditiveBlendState);
  const gpu::SamplerDesc linear = devobj::LinearSampler(gpu::AddressMode::Clamp);
  device->CreateSamplerState(&linear, &p.postLinearSampler);
  p.occlusionConstants = devobj::MakeBuffer(device, nullptr, 16, gpu::BIND_CONSTANT_BUFFER);
  p.godRayConstants = devobj::MakeBuffer(device, nullptr, 288, gpu::BIND_CONSTANT_BUFFER);
  MakeTargetTexture(device, w, h, back.format, kColourTarget, &p.edgeGlowTarget, &p.edgeGlowView);
  p.edgeGlowConstants = devobj::MakeBuffer(device, nullptr, 368, gpu::BIND_CONSTANT_BUFFER);
  // Marks the scrap world as drawn by this unit.
  r.worldUnitDraws[WORLD_SCRAP] = 1;
  return true;
}

void PostProcessRelease(dxsystem_dx11& r) {
  PostProcessBlock& p = r.postProcess;
  gpu::SafeRelease(p.postSceneTarget);
  gpu::SafeRelease(p.postSceneView);
  gpu::SafeRelease(p.occlusionTarget);
  gpu::SafeRelease(p.occlusionView);
  gpu::SafeRelease(p.godRayTarget);
  gpu::SafeRelease(p.godRayView);
  gpu::SafeRelease(p.quadVertexBuffer);
  gpu::SafeRelease(p.quadIndexBuffer);
  gpu::SafeRelease(p.postAdditiveBlendState);
  gpu::SafeRelease(p.postLinearSampler);
  gpu::SafeRelease(p.occlusionConstants);
  gpu::SafeRelease(p.godRayConstants);
  gpu::SafeRelease(p.postRasterState);
  gpu::SafeRelease(p.edgeGlowTarget);
  gpu::SafeRelease(p.edgeGlowView);
  gpu::SafeRelease(p.edgeGlowConstants);
  gpu::SafeRelease(p.postSceneDepthView);
}

void PostProcessBeginScene(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  PostProcessBlock& p = r.postProcess;
  if (ctx == nullptr) return;
  // The scene goes to the off-screen target with its own depth, so the later passes can sample
  // both the colour and the depth.
  ctx->OMSetRenderTargets(1, &p.postSceneTarget, p.postSceneDepthTarget);
  const gpu::Viewport vp{0, 0, static_cast<float>(r.screenWidth), static_cast<float>(r.screenHeight), 0, 1};
  ctx->RSSetViewports(1, &vp);
  ctx->OMSetDepthStencilState(p.postSceneDepthState, 0);
  const float clear[4] = {0.1f, 0.1f, 0.12f, 1.0f};
  if (p.postSceneTarget != nullptr) ctx->ClearRenderTargetView(p.postSceneTarget, clear);
  if (p.postSceneDepthTarget != nullptr)
    ctx->ClearDepthStencilView(p.postSceneDepthTarget, gpu::CLEAR_DEPTH | gpu::CLEAR_STENCIL, 1.0f, 0);
}

void ScrapDrawGodRays(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  PostProcessBlock& p = r.postProcess;
  if (ctx == nullptr) return;
  const float w = static_cast<float>(r.screenWidth), h = static_cast<float>(r.screenHeight);
  // Depth testing and blending are turned off for the screen passes that follow; the additive
  // blend is set only for the final composite.
  ctx->RSSetState(p.postRasterState);
  ctx->OMSetDepthStencilState(nullptr, 0);
  ctx->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);

  // The bright parts of the scene at a quarter of the size.
  BeginTarget(ctx, p.occlusionTarget, w * 0.25f, h * 0.25f);
  CBufferSettings settings{};
  settings.BrightnessThreshold = 0.7f;
  // Pixels brighter than 0.7 go into the quarter-size mask, read through slot 7 with the sampler
  // in slot 8.
  ScreenPass(p, ctx, EFFECT_OCCLUSION_MASK, {7, p.occlusionConstants, 7, p.postSceneView, 8}, settings);

  // The rays, spread from the backdrop's sun.
  BeginTarget(ctx, p.godRayTarget, w, h);
  GodRayBlock rays{};
  rays.fields.LightScreenPos = kScrapSunOnScreen;
  rays.fields.Density = 0.5f;
  rays.fields.Decay = 0.97f;
  rays.fields.Weight = 0.2f;
  rays.fields.Exposure = 1.5f;
  // The ray pass reads the quarter-size mask and writes at full size, so the linear sampler scales
  // the mask up.
  ScreenPass(p, ctx, EFFECT_SCRAP_GODRAY, {1, p.godRayConstants, 8, p.occlusionView, 8}, rays);

  // The glow along the depth edges.
  BeginTarget(ctx, p.edgeGlowTarget, w, h);
  EdgeGlowBlock glow{};
  // The inverse projection lets the edge pass rebuild view-space positions from the scene depth it
  // reads in slot 0.
  glow.fields.ProjectionInv = xm::Transpose(xm::Inverse(r.currentProjection));
  glow.fields.PlayerPosWS = EyePosition(r);
  // One texel as a fraction of the screen: a width of 1920 gives 1/1920.
  glow.fields.TexelSize = {1.0f / w, 1.0f / h};
  glow.fields.EdgeThreshold = 0.01f;
  glow.fields.GlowFalloff = 100.0f;
  glow.fields.GlowIntensity = 1.5f;
  glow.fields.ConstantGlow = 0.5f;
  ScreenPass(p, ctx, EFFECT_EDGE_GLOW, {2, p.edgeGlowConstants, 0, p.postSceneDepthView, 0}, glow);

  // The scene on the back buffer, the rays and the glow added onto it.
  ctx->OMSetRenderTargets(1, &r.backBufferRTV, nullptr);
  ctx->RSSetViewports(1, &r.mainViewport);
  // The scene is copied onto the back buffer first, and the two additive quads then add onto that
  // copy.
  DrawFullscreenComposite(p.postSceneView, r.backBufferRTV);
  // With One/One blending, each quad adds its colour to what is already on the back buffer.
  ctx->OMSetBlendState(p.postAdditiveBlendState, nullptr, 0xFFFFFFFFu);
  ctx->RSSetState(p.postRasterState);
  if (g_shaderManager.BeginEffect(EFFECT_ADDITIVE_DRAW) != nullptr) {
    ctx->SetSamplers(gpu::Stage::Pixel, 8, 1, &p.postLinearSampler);
    ctx->SetShaderResources(gpu::Stage::Pixel, 6, 1, &p.godRayView);
    DrawQuad(p, ctx);
    ctx->SetShaderResources(gpu::Stage::Pixel, 6, 1, &p.edgeGlowView);
    DrawQuad(p, ctx);
  }

  // Defaults again.
  ctx->RSSetState(nullptr);
  ctx->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
  // Clears pixel slots 0 through 8, which covers every input slot these passes used.
  ClearPixelViews(ctx, 9);
}
