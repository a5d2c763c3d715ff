// The screen-sized quad of the world backdrop and the full-screen composites, drawn with the
// built-in quad programs and objects kept by the renderer. The quad lies at a depth seen through
// the camera record's fixed view and covers the back buffer exactly at every size.
#include "render/dxsystem_dx11.h"
#include "render/effect_table.h"
#include "render/frame.h"
#include "render/device_objects.h"

void PrepareScreenQuadGeometry(dxsystem_dx11& r) {
  gpu::Device* device = r.m_pDevice;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (device == nullptr || ctx == nullptr) return;
  dxsystem_dx11::ScreenQuadObjects& q = r.screenQuad;
  const float hw = static_cast<float>(r.screenWidth) / 2, hh = static_cast<float>(r.screenHeight) / 2;
  const float vertices[20] = {-hw, hh, 0, 0, 0, hw, hh, 0, 1, 0, -hw, -hh, 0, 0, 1, hw, -hh, 0, 1, 1};
  if (q.vertices == nullptr) {
    q.vertices = devobj::MakeBuffer(device, vertices, sizeof vertices, gpu::BIND_VERTEX_BUFFER);
  } else if (q.halfWidth != hw || q.halfHeight != hh) {
    ctx->UpdateSubresource(q.vertices, 0, nullptr, vertices, 0, 0);
  }
  q.halfWidth = hw;
  q.halfHeight = hh;
  if (q.indices == nullptr) {
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    q.indices = devobj::MakeBuffer(device, indices, sizeof indices, gpu::BIND_INDEX_BUFFER);
  }
}

namespace {

// The quad's other objects, made when missing; the sampler follows the record's anisotropy. What
// cannot be made stays null (bound as none).
void PrepareScreenQuad(dxsystem_dx11& r, gpu::Device* device) {
  PrepareScreenQuadGeometry(r);
  dxsystem_dx11::ScreenQuadObjects& q = r.screenQuad;
  if (q.matrix == nullptr) q.matrix = devobj::MakeBuffer(device, nullptr, sizeof(xm::float4x4), gpu::BIND_CONSTANT_BUFFER);
  if (q.factor == nullptr) {
    const float colour[4] = {1, 1, 1, 1};
    q.factor = devobj::MakeBuffer(device, colour, sizeof colour, gpu::BIND_CONSTANT_BUFFER);
  }
  if (q.blend == nullptr) {
    const gpu::BlendDesc premultiplied =
        devobj::Blending(gpu::Blend::One, gpu::Blend::InvSrcAlpha, gpu::Blend::One, gpu::Blend::InvSrcAlpha);
    device->CreateBlendState(&premultiplied, &q.blend);
  }
  if (q.raster == nullptr) {
    const gpu::RasterizerDesc noClip = devobj::NoCulling(false);
    device->CreateRasterizerState(&noClip, &q.raster);
  }
  const int32_t anisotropy = EffectAnisotropyIndex();
  if (q.sampler != nullptr && q.samplerAnisotropy != anisotropy) gpu::SafeRelease(q.sampler);
  if (q.sampler == nullptr) {
    const gpu::SamplerDesc sd = MakeEffectSamplerDesc(anisotropy);
    device->CreateSamplerState(&sd, &q.sampler);
    q.samplerAnisotropy = anisotropy;
  }
}

// Draws `view` on the quad into the bound target.
void DrawScreenQuad(dxsystem_dx11& r, gpu::ShaderResourceView* view) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  gpu::Device* device = r.m_pDevice;
  if (ctx == nullptr || device == nullptr) return;
  PrepareScreenQuad(r, device);
  dxsystem_dx11::ScreenQuadObjects& q = r.screenQuad;
  const xm::float4x4 wvp = xm::Transpose(ScreenQuadMatrix(r, 900));
  if (q.matrix != nullptr) ctx->UpdateSubresource(q.matrix, 0, nullptr, &wvp, 0, 0);

  ctx->OMSetBlendState(q.blend, nullptr, 0xFFFFFFFFu);
  ctx->RSSetState(q.raster);
  ctx->VSSetShader(g_pQuadVertexShader);
  ctx->HSSetShader(nullptr);
  ctx->DSSetShader(nullptr);
  ctx->GSSetShader(nullptr);
  ctx->PSSetShader(g_pQuadPixelShader);
  ctx->IASetInputLayout(g_pQuadInputLayout);
  const uint32_t stride = 20, offset = 0;
  ctx->IASetVertexBuffers(0, 1, &q.vertices, &stride, &offset);
  ctx->IASetIndexBuffer(q.indices, gpu::Format::R32_UINT, 0);
  ctx->IASetPrimitiveTopology(gpu::Topology::TriangleList);
  ctx->SetConstantBuffers(gpu::Stage::Vertex, 0, 1, &q.matrix);
  ctx->SetConstantBuffers(gpu::Stage::Pixel, 1, 1, &q.factor);
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, 1, &view);
  ctx->SetSamplers(gpu::Stage::Pixel, 0, 1, &q.sampler);
  ctx->DrawIndexed(6, 0, 0);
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
