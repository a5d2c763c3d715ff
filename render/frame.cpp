/*
 * Prepares the immediate context of the global renderer for each phase of a frame: clearing, the
 * shadow pass into the shadow map, the main pass, the 2-D phase and the present. BeginScene2 opens
 * the text frame and EndScene closes it, then presents, hands the context back through the render
 * lock and pumps one window message. Each function returns quietly when the renderer or its
 * context is missing. States made on first use are kept in renderer fields and reused on later
 * calls.
 */
#include "render/frame.h"

#include <algorithm>

#include "platform/sys/crand.h"
#include "platform/sys/debug_output.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/settings_record.h"
#include "render/shader_manager.h"
#include "render/device_objects.h"
#include "render/world_hooks.h"

namespace {

// This binds null to slots 0 to count-1 of every stage. count must not exceed the 16 entries of
// the null array.
void UnbindShaderResources(gpu::DeviceContext* ctx, uint32_t count) {
  gpu::ShaderResourceView* none[16] = {};
  for (int s = 0; s < gpu::kStageCount; ++s) ctx->SetShaderResources(static_cast<gpu::Stage>(s), 0, count, none);
}

// The viewport is built from the current screen size each time it is called, with depth 0 to 1.
gpu::Viewport FullViewport(const dxsystem_dx11& r) {
  return {0, 0, static_cast<float>(r.screenWidth), static_cast<float>(r.screenHeight), 0, 1};
}

// The 2-D phase's states, made once.
void MakeScene2States(dxsystem_dx11& r) {
  // Each state is created only while its field is null. A failed creation leaves the field null,
  // so the next call tries again.
  if (r.scene2RasterState == nullptr) {
    gpu::RasterizerDesc d = devobj::NoCulling(true);
    r.m_pDevice->CreateRasterizerState(&d, &r.scene2RasterState);
  }
  if (r.scene2BlendState == nullptr) {
    gpu::BlendDesc d = devobj::Blending(gpu::Blend::SrcAlpha, gpu::Blend::InvSrcAlpha);
    r.m_pDevice->CreateBlendState(&d, &r.scene2BlendState);
  }
  if (r.scene2DepthState == nullptr) {
    gpu::DepthStencilDesc d;
    d.depthEnable = false;
    d.depthWriteAll = true;
    d.depthFunc = gpu::ComparisonFunc::Less;
    r.m_pDevice->CreateDepthStencilState(&d, &r.scene2DepthState);
  }
}

}  // namespace

// This does nothing unless the context, the back-buffer view and the main depth view all exist.
void ClearScene() {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr || r->m_pImmediateContext == nullptr || r->backBufferRTV == nullptr || r->mainDSV == nullptr)
    return;
  gpu::DeviceContext* ctx = r->m_pImmediateContext;
  ctx->OMSetRenderTargets(1, &r->backBufferRTV, r->mainDSV);
  gpu::Viewport vp = FullViewport(*r);
  ctx->RSSetViewports(1, &vp);
  const float black[4] = {0, 0, 0, 1};
  ctx->ClearRenderTargetView(r->backBufferRTV, black);
  ctx->ClearDepthStencilView(r->mainDSV, gpu::CLEAR_DEPTH | gpu::CLEAR_STENCIL, 1.0f, 0);
}

// Without a context the state setup is skipped, but the text frame still begins. The shadow map is
// bound to pixel slot 1 only after the text frame has begun.
void BeginScene2() {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr) return;
  gpu::DeviceContext* ctx = r->m_pImmediateContext;
  if (ctx != nullptr) {
    UnbindShaderResources(ctx, 15);
    ctx->OMSetRenderTargets(1, &r->backBufferRTV, r->mainDSV);
    MakeScene2States(*r);
    ctx->RSSetState(r->scene2RasterState);
    ctx->OMSetBlendState(r->scene2BlendState, nullptr, 0xFFFFFFFFu);
    ctx->OMSetDepthStencilState(r->scene2DepthState, 0);
    gpu::Viewport vp = FullViewport(*r);
    ctx->RSSetViewports(1, &vp);
  }
  BeginTextFrame(r->m_pSwapChain);
  if (ctx != nullptr) ctx->SetShaderResources(gpu::Stage::Pixel, 1, 1, &r->shadowMapSRV);
}

void EndScene() {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr) return;
  EndTextFrame();
  // Sync interval 1 makes the present wait for the next vertical blank.
  if (r->m_pSwapChain != nullptr) r->m_pSwapChain->Present(1, 0);
  // Outside the render lock (the main thread's frames) the context is given back once a frame,
  // so that another thread can take the lock.
  g_renderLock.ReleaseContext();
  PumpOneMessage();
}

// Sync interval 0 presents at once, without waiting for vertical sync. This is followed by the
// same hand-back of the context as in EndScene.
void PresentAgain() {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr || r->m_pSwapChain == nullptr) return;
  r->m_pSwapChain->Present(0, 0);
  g_renderLock.ReleaseContext();
}

// This returns the window's result, or 0 when there is no main window.
int32_t PumpOneMessage() {
  win::GameWindow* w = win::GetMainGameWindow();
  return w != nullptr ? w->PumpOneMessage() : 0;
}

void BeginShadowPass() {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr) return;
  gpu::DeviceContext* ctx = r->m_pImmediateContext;
  // Only the shadow map's depth view is bound, with no colour target. The 2048 by 2048 viewport
  // matches the shadow map texture's size. Null raster and depth states restore the defaults.
  if (ctx != nullptr && r->shadowMapDSV != nullptr) {
    ctx->SetShaderResources(gpu::Stage::Pixel, 0, 1, nullptr);
    ctx->RSSetState(nullptr);
    ctx->OMSetDepthStencilState(nullptr, 0);
    ctx->ClearDepthStencilView(r->shadowMapDSV, gpu::CLEAR_DEPTH | gpu::CLEAR_STENCIL, 1.0f, 0);
    ctx->OMSetRenderTargets(0, nullptr, r->shadowMapDSV);
    const gpu::Viewport vp{0, 0, 2048, 2048, 0, 1};
    ctx->RSSetViewports(1, &vp);
  }
  // The occluder counter is reset even when there is no context.
  r->occluderSerial = 0;
}

void BeginMainPass() {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr) return;
  gpu::DeviceContext* ctx = r->m_pImmediateContext;
  if (ctx != nullptr && r->backBufferRTV != nullptr && r->mainDSV != nullptr) {
    UnbindShaderResources(ctx, 15);
    // The Crystal Palace's unit draws its scene into the post-process target.
    if (gpu::RenderTargetView* scene = CrystalSceneTarget(*r)) {
      ctx->OMSetRenderTargets(1, &scene, r->mainDSV);
      const float blue[4] = {0.1f, 0.2f, 0.4f, 1.0f};
      ctx->ClearRenderTargetView(scene, blue);
      ctx->ClearDepthStencilView(r->mainDSV, gpu::CLEAR_DEPTH, 1.0f, 0);
    } else {
      ctx->OMSetRenderTargets(1, &r->backBufferRTV, r->mainDSV);
      const float black[4] = {0, 0, 0, 1};
      ctx->ClearRenderTargetView(r->backBufferRTV, black);
      ctx->ClearDepthStencilView(r->mainDSV, gpu::CLEAR_DEPTH | gpu::CLEAR_STENCIL, 1.0f, 0);
    }
    ctx->RSSetViewports(1, &r->mainViewport);
    if (r->shadowMapSRV != nullptr) ctx->SetShaderResources(gpu::Stage::Pixel, 1, 1, &r->shadowMapSRV);
    g_shaderManager.BeginEffect(EFFECT_SHADOW_MAP_RENDER);
    // The clamped LessEqual comparison sampler is made once and then rebound every main pass.
    if (r->shadowComparisonSampler == nullptr) {
      gpu::SamplerDesc d = MakeEffectSamplerDesc(0);  // mip bias 0, border 0, LOD 0 to the largest float
      d.filter = gpu::Filter::COMPARISON_MIN_MAG_LINEAR_MIP_POINT;
      d.addressU = d.addressV = d.addressW = gpu::AddressMode::Clamp;
      d.comparisonFunc = gpu::ComparisonFunc::LessEqual;
      r->m_pDevice->CreateSamplerState(&d, &r->shadowComparisonSampler);
    }
    ctx->SetSamplers(gpu::Stage::Pixel, 1, 1, &r->shadowComparisonSampler);
    if (r->mainPassRasterState == nullptr) {
      gpu::RasterizerDesc d = devobj::NoCulling(true);
      r->m_pDevice->CreateRasterizerState(&d, &r->mainPassRasterState);
    }
    ctx->RSSetState(r->mainPassRasterState);
  }
  // The Dark Zone's light flash: starts now and then, fades ever faster.
  if (r->stageWorld == WORLD_DARK_ZONE) {
    // A flash starts when the remainder is 971 to 999, which is 29 of the 1000 possible values.
    // Between flashes the step grows by 0.001 each frame, so after n frames the intensity is 1 -
    // 0.001 * n(n-1)/2. That value reaches the 0 clamp after about 46 frames.
    if (CRand() % 1000 > 970) {
      r->darkFlashStep = 0;
      r->darkFlashIntensity = 1.0f;
    } else {
      r->darkFlashIntensity = std::max(r->darkFlashIntensity - r->darkFlashStep, 0.0f);
      r->darkFlashStep += 0.001f;
    }
  } else {
    // In every other world the flash stays off.
    r->darkFlashIntensity = 0;
  }
  if (ctx != nullptr) {
    ctx->OMSetBlendState(r->defaultBlendState, nullptr, 0xFFFFFFFFu);
    gpu::Viewport vp = FullViewport(*r);
    ctx->RSSetViewports(1, &vp);
  }
  r->occluderSerial = 0;
}

void UnbindAllShaderResources() {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr || r->m_pImmediateContext == nullptr) return;
  gpu::DeviceContext* ctx = r->m_pImmediateContext;
  // This removes the shader from every stage, then empties all of the compute stage's UAV,
  // resource, constant-buffer and sampler slots.
  for (int s = 0; s < gpu::kStageCount; ++s) ctx->SetShader(static_cast<gpu::Stage>(s), nullptr);
  ctx->CSSetUnorderedAccessViews(0, gpu::kUnorderedAccessSlots, nullptr);
  ctx->SetShaderResources(gpu::Stage::Compute, 0, gpu::kShaderResourceSlots, nullptr);
  ctx->SetConstantBuffers(gpu::Stage::Compute, 0, gpu::kConstantBufferSlots, nullptr);
  ctx->SetSamplers(gpu::Stage::Compute, 0, gpu::kSamplerSlots, nullptr);
}
