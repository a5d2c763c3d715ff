#include "render/frame.h"

#include "platform/sys/debug_output.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"

namespace {

void UnbindShaderResources(gpu::DeviceContext* ctx, uint32_t count) {
  gpu::ShaderResourceView* none[16] = {};
  for (int s = 0; s < gpu::kStageCount; ++s) ctx->SetShaderResources(static_cast<gpu::Stage>(s), 0, count, none);
}

gpu::Viewport FullViewport(const dxsystem_dx11& r) {
  return {0, 0, static_cast<float>(r.screenWidth), static_cast<float>(r.screenHeight), 0, 1};
}

// The 2-D phase's states, made once.
void MakeScene2States(dxsystem_dx11& r) {
  if (r.scene2RasterState == nullptr) {
    gpu::RasterizerDesc d;
    d.cullMode = gpu::CullMode::None;
    d.depthClipEnable = true;
    r.m_pDevice->CreateRasterizerState(&d, &r.scene2RasterState);
  }
  if (r.scene2BlendState == nullptr) {
    gpu::BlendDesc d;
    gpu::RenderTargetBlendDesc& t = d.renderTarget[0];
    t.blendEnable = true;
    t.srcBlend = gpu::Blend::SrcAlpha;
    t.destBlend = gpu::Blend::InvSrcAlpha;
    t.srcBlendAlpha = gpu::Blend::One;
    t.destBlendAlpha = gpu::Blend::Zero;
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

void BeginScene2() {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr) return;
  gpu::SafeRelease(r->shadowComparisonSampler);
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
  if (r->m_pSwapChain != nullptr) r->m_pSwapChain->Present(1, 0);
  // Outside the render lock (the main thread's frames) the context is given back once a frame,
  // so that another thread can take the lock.
  g_renderLock.ReleaseContext();
  PumpOneMessage();
}

int32_t PumpOneMessage() {
  win::GameWindow* w = win::GetMainGameWindow();
  return w != nullptr ? w->PumpOneMessage() : 0;
}
