// The screen-sized quad of the world backdrop and the full-screen composites, drawn with the
// built-in quad programs. The quad lies at a depth seen through the camera record's fixed view
// and covers the back buffer exactly at every size.
#include "render/dxsystem_dx11.h"
#include "render/effect_table.h"
#include "render/frame.h"
#include "render/settings_record.h"
#include "render/device_objects.h"

namespace {

// Draws `view` on the quad into the bound target with objects made for the call.
void DrawScreenQuad(dxsystem_dx11& r, gpu::ShaderResourceView* view) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  gpu::Device* device = r.m_pDevice;
  if (ctx == nullptr || device == nullptr) return;
  const float hw = static_cast<float>(r.screenWidth) / 2, hh = static_cast<float>(r.screenHeight) / 2;
  const float vertices[20] = {-hw, hh, 0, 0, 0, hw, hh, 0, 1, 0, -hw, -hh, 0, 0, 1, hw, -hh, 0, 1, 1};
  const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
  const xm::float4x4 wvp = xm::Transpose(ScreenQuadMatrix(r, 900));
  const float colour[4] = {1, 1, 1, 1};
  gpu::Buffer* vb = devobj::MakeBuffer(device, vertices, sizeof vertices, gpu::BIND_VERTEX_BUFFER);
  gpu::Buffer* ib = devobj::MakeBuffer(device, indices, sizeof indices, gpu::BIND_INDEX_BUFFER);
  gpu::Buffer* matrix = devobj::MakeBuffer(device, &wvp, sizeof wvp, gpu::BIND_CONSTANT_BUFFER);
  gpu::Buffer* factor = devobj::MakeBuffer(device, colour, sizeof colour, gpu::BIND_CONSTANT_BUFFER);
  gpu::BlendState* blend = nullptr;
  const gpu::BlendDesc premultiplied =
      devobj::Blending(gpu::Blend::One, gpu::Blend::InvSrcAlpha, gpu::Blend::One, gpu::Blend::InvSrcAlpha);
  device->CreateBlendState(&premultiplied, &blend);
  gpu::RasterizerState* raster = nullptr;
  const gpu::RasterizerDesc noClip = devobj::NoCulling(false);
  device->CreateRasterizerState(&noClip, &raster);
  gpu::SamplerState* sampler = nullptr;
  const gpu::SamplerDesc sd = MakeEffectSamplerDesc(RendererRecord().anisotropyIndex);
  device->CreateSamplerState(&sd, &sampler);

  ctx->OMSetBlendState(blend, nullptr, 0xFFFFFFFFu);
  ctx->RSSetState(raster);
  ctx->VSSetShader(g_pQuadVertexShader);
  ctx->HSSetShader(nullptr);
  ctx->DSSetShader(nullptr);
  ctx->GSSetShader(nullptr);
  ctx->PSSetShader(g_pQuadPixelShader);
  ctx->IASetInputLayout(g_pQuadInputLayout);
  const uint32_t stride = 20, offset = 0;
  ctx->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
  ctx->IASetIndexBuffer(ib, gpu::Format::R32_UINT, 0);
  ctx->IASetPrimitiveTopology(gpu::Topology::TriangleList);
  ctx->SetConstantBuffers(gpu::Stage::Vertex, 0, 1, &matrix);
  ctx->SetConstantBuffers(gpu::Stage::Pixel, 1, 1, &factor);
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, 1, &view);
  ctx->SetSamplers(gpu::Stage::Pixel, 0, 1, &sampler);
  ctx->DrawIndexed(6, 0, 0);

  gpu::SafeRelease(vb);
  gpu::SafeRelease(ib);
  gpu::SafeRelease(matrix);
  gpu::SafeRelease(factor);
  gpu::SafeRelease(blend);
  gpu::SafeRelease(raster);
  gpu::SafeRelease(sampler);
}

}  // namespace

xm::float4x4 ScreenQuadMatrix(const dxsystem_dx11& r, float depth) {
  // The clip depth of the quad's centre at `depth` before the camera; x and y in pixels from
  // the centre map to the edges of the screen.
  const xm::float4 centre =
      xm::Transform(xm::float4{0, 0, 0, 1}, xm::Translation(0, 0, depth) * r.camera.viewMatrix * r.camera.projectionMatrix);
  const float hw = r.screenWidth > 0 ? r.screenWidth / 2.0f : 1.0f, hh = r.screenHeight > 0 ? r.screenHeight / 2.0f : 1.0f;
  xm::float4x4 m{};
  m.m[0][0] = centre.w / hw;
  m.m[1][1] = centre.w / hh;
  m.m[3][2] = centre.z;
  m.m[3][3] = centre.w;
  return m;
}

void DrawBackdrop(int32_t slot) {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr) return;
  gpu::ShaderResourceView* view = slot >= 0 && slot < kTextureSlotCount ? r->textureSlots[slot] : nullptr;
  DrawScreenQuad(*r, view);
}

void DrawFullscreenComposite(gpu::ShaderResourceView* view, gpu::RenderTargetView* target) {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr || r->m_pImmediateContext == nullptr) return;
  UnbindAllShaderResources();
  gpu::RenderTargetView* t = target != nullptr ? target : r->backBufferRTV;
  r->m_pImmediateContext->OMSetRenderTargets(1, &t, nullptr);
  DrawScreenQuad(*r, view);
}
