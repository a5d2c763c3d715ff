/*
 * Builds and draws a small test scene with its own meshes, pictures and camera: a chequered ground
 * square and a rotated crate. Create generates the geometry with AddFace and procedural 64 × 64
 * pictures, turns each into buffers and a view through MakeMesh, and fixes the scene's view and
 * projection. Draw runs two passes over the same meshes. The first is a depth-only pass into the
 * shadow map from the light. The second is a lit pass into the back buffer that samples that map
 * at pixel register t1. DrawMeshWithBoundEffect draws one mesh under an effect the caller has
 * already set up.
 */
#include "render/probe_scene.h"

#include <cmath>
#include <cstring>

#include "render/dxsystem_dx11.h"
#include "render/effect_constants.h"
#include "render/shader_manager.h"

namespace {

// One face of a box as two triangles that turn clockwise seen from outside.
void AddFace(std::vector<float>& v, std::vector<uint32_t>& idx, xm::float3 centre, xm::float3 normal, xm::float3 up,
             float half) {
  // The right axis comes from up crossed with the inward normal, so the corners, listed from
  // top-left round to bottom-left, wind clockwise seen from outside.
  xm::float3 right = xm::Cross(up, normal * -1.0f);
  // Each vertex is 8 floats (position, normal, uv), so the float count / 8 is the index of the
  // face's first vertex.
  uint32_t base = static_cast<uint32_t>(v.size() / 8);
  const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};  // top-left, top-right, bottom-right, bottom-left
  for (const auto& c : corners) {
    xm::float3 p = centre + right * (c[0] * half) + up * (c[1] * half);
    // Texture v grows downwards: top-left (-1, 1) gives uv (0, 0), and bottom-right (1, -1) gives
    // (1, 1).
    float uv[2] = {(c[0] + 1) * 0.5f, (1 - c[1]) * 0.5f};
    float vertex[8] = {p.x, p.y, p.z, normal.x, normal.y, normal.z, uv[0], uv[1]};
    v.insert(v.end(), vertex, vertex + 8);
  }
  // Two triangles share the diagonal from corner 0 to corner 2.
  const uint32_t tri[6] = {0, 1, 2, 0, 2, 3};
  for (uint32_t t : tri) idx.push_back(base + t);
}

// 64 x 64 pictures: 0 a chequered ground, 1 a wooden crate.
std::vector<uint8_t> Picture(uint32_t kind) {
  // RGBA, 4 bytes per pixel; alpha is always 255.
  std::vector<uint8_t> p(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* px = &p[(y * 64 + x) * 4];
      if (kind == 0) {
        // Squares of 8 pixels alternate: x = 10, y = 3 gives 1 + 0 = 1, odd, so a light square.
        bool dark = ((x / 8) + (y / 8)) % 2 == 0;
        px[0] = dark ? 96 : 168;
        px[1] = dark ? 128 : 190;
        px[2] = dark ? 92 : 140;
      } else {
        // The crate's frame is a 6-pixel border plus both diagonals about 4 pixels wide.
        bool frame = x < 6 || x > 57 || y < 6 || y > 57 || std::abs(x - y) < 4 || std::abs(x + y - 63) < 4;
        // The grain value runs from 0 to 16. It brightens red fully and green by half, and blue is
        // not affected.
        int grain = (x * 7 + (y / 3) * 13) % 17;
        px[0] = static_cast<uint8_t>((frame ? 120 : 186) + grain);
        px[1] = static_cast<uint8_t>((frame ? 70 : 126) + grain / 2);
        px[2] = static_cast<uint8_t>(frame ? 32 : 62);
      }
      px[3] = 255;
    }
  return p;
}

}  // namespace

// Makes the vertex buffer, the index buffer and the picture's view for one mesh. The mesh keeps
// the index count and world matrix even when a creation fails.
bool ProbeScene::MakeMesh(dxsystem_dx11& r, const std::vector<float>& vertices, const std::vector<uint32_t>& indices,
                          uint32_t pictureKind, const xm::float4x4& world, Mesh& out) {
  gpu::Device* d = r.m_pDevice;
  gpu::BufferDesc vb;
  vb.byteWidth = static_cast<uint32_t>(vertices.size() * sizeof(float));
  vb.bindFlags = gpu::BIND_VERTEX_BUFFER;
  gpu::SubresourceData vd{vertices.data(), 0, 0};
  gpu::BufferDesc ib;
  ib.byteWidth = static_cast<uint32_t>(indices.size() * sizeof(uint32_t));
  ib.bindFlags = gpu::BIND_INDEX_BUFFER;
  gpu::SubresourceData id{indices.data(), 0, 0};
  std::vector<uint8_t> pixels = Picture(pictureKind);
  gpu::Texture2DDesc td;
  td.width = td.height = 64;
  td.format = gpu::Format::R8G8B8A8_UNORM;
  td.bindFlags = gpu::BIND_SHADER_RESOURCE;
  // Row pitch is 64 pixels × 4 bytes = 256.
  gpu::SubresourceData pd{pixels.data(), 64 * 4, 64 * 64 * 4};
  gpu::Texture2D* tex = nullptr;
  // The chain stops at the first failure, and whatever was created before it stays in `out`.
  bool ok = !gpu::Failed(d->CreateBuffer(&vb, &vd, &out.vertices)) && !gpu::Failed(d->CreateBuffer(&ib, &id, &out.indices)) &&
            !gpu::Failed(d->CreateTexture2D(&td, &pd, &tex)) &&
            !gpu::Failed(d->CreateShaderResourceView(tex, nullptr, &out.picture));
  // The view holds the picture, so the local texture pointer is released here on both success and
  // failure.
  gpu::SafeRelease(tex);
  out.indexCount = static_cast<uint32_t>(indices.size());
  out.world = world;
  return ok;
}

bool ProbeScene::Create(dxsystem_dx11& r) {
  // Any earlier meshes are released first, so calling Create again does not pile up meshes.
  Release();
  if (r.m_pDevice == nullptr) return false;
  std::vector<float> v;
  std::vector<uint32_t> idx;
  // The ground is one upward face of half size 180: a 360 × 360 square, moved so it spans 180 to
  // 540 in x and z.
  AddFace(v, idx, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 180);
  Mesh ground, crate;
  bool ok = MakeMesh(r, v, idx, 0, xm::Translation(360, 0, 360), ground);
  v.clear();
  idx.clear();
  const xm::float3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  // Six faces at distance 20 with half size 20 form a 40-unit cube. The top and bottom faces take
  // z as their up axis, because an up parallel to the normal would give a zero right axis.
  for (const xm::float3& n : normals)
    AddFace(v, idx, n * 20.0f, n, std::fabs(n.y) > 0.5f ? xm::float3{0, 0, 1} : xm::float3{0, 1, 0}, 20);
  // Rotation about Y keeps heights, so raising the crate by 20 puts its bottom face (at -20) on
  // the ground's y = 0.
  ok = ok && MakeMesh(r, v, idx, 1, xm::RotationY(0.5f) * xm::Translation(360, 20, 360), crate);
  // Both meshes are kept even if ok is false, so Release frees whatever parts were made.
  meshes_.push_back(ground);
  meshes_.push_back(crate);
  float aspect = static_cast<float>(r.screenWidth) / static_cast<float>(r.screenHeight > 0 ? r.screenHeight : 1);
  view = xm::LookAtLH({250, 150, 230}, {360, 10, 370}, {0, 1, 0});
  projection = xm::PerspectiveFovLH(0.87266463f, aspect, 1.0f, 1000.0f);
  return ok;
}

void ProbeScene::Release() {
  for (Mesh& m : meshes_) {
    gpu::SafeRelease(m.vertices);
    gpu::SafeRelease(m.indices);
    gpu::SafeRelease(m.picture);
  }
  meshes_.clear();
}

void ProbeScene::DrawMeshes(dxsystem_dx11& r, bool shadowPass) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  // The shadow pass fills the constants of the shadow-creating effect, and the lit pass fills
  // those of the shadow-rendering effect.
  gpu::Buffer* constants = shadowPass ? g_pPerFrameBuffer_DX11ShadowCreate : g_pPerFrameBuffer_DX11ShadowRender;
  cbShadowConstants c{};
  for (int i = 0; i < 12; ++i) c.g_OffsetPCF[i] = r.pcfOffsets[i];
  c.g_LightDirection = r.lightDirection;
  c.g_Alpha = 1.0f;
  // The lit pass uses a smaller bias and 0.9 shadow strength, while the shadow pass uses strength
  // 0.
  c.g_ShadowBias = shadowPass ? 0.005f : 0.001f;
  c.g_ShadowStrength = shadowPass ? 0.0f : 0.9f;
  for (const Mesh& m : meshes_) {
    xm::float4x4 lightWvp = m.world * r.lightViewProjection;
    // Matrices are transposed before upload, and the lit pass uses the scene's own view and
    // projection rather than the camera record.
    c.g_mWorldViewProjection = xm::Transpose(m.world * view * projection);
    c.g_mShadowWorldViewProjection = xm::Transpose(lightWvp);
    c.g_mShadowMatrix = xm::Transpose(lightWvp * r.shadowBias);
    c.g_mWorld = shadowPass ? xm::float4x4{} : xm::Transpose(m.world);
    gpu::MappedSubresource mapped;
    // If mapping fails, the buffer keeps the previous contents and the mesh is still drawn.
    if (!gpu::Failed(ctx->Map(constants, 0, gpu::MapType::WriteDiscard, 0, &mapped))) {
      std::memcpy(mapped.data, &c, sizeof c);
      ctx->Unmap(constants, 0);
    }
    ctx->SetConstantBuffers(gpu::Stage::Vertex, 1, 1, &constants);
    if (!shadowPass) {
      ctx->SetConstantBuffers(gpu::Stage::Pixel, 1, 1, &constants);
      ctx->SetShaderResources(gpu::Stage::Pixel, 0, 1, &m.picture);
    }
    // Stride 32 bytes matches the 8-float vertices built by AddFace.
    uint32_t stride = 32, offset = 0;
    ctx->IASetVertexBuffers(0, 1, &m.vertices, &stride, &offset);
    ctx->IASetIndexBuffer(m.indices, gpu::Format::R32_UINT, 0);
    ctx->DrawIndexed(m.indexCount, 0, 0);
  }
}

void ProbeScene::Draw(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr || r.shadowMapDSV == nullptr) return;
  // Shadow pass: depth only, from the light.
  ctx->SetShaderResources(gpu::Stage::Pixel, 1, 1, nullptr);
  ctx->ClearDepthStencilView(r.shadowMapDSV, gpu::CLEAR_DEPTH, 1.0f, 0);
  ctx->OMSetRenderTargets(0, nullptr, r.shadowMapDSV);
  gpu::Viewport shadowVp{0, 0, 2048, 2048, 0, 1};
  ctx->RSSetViewports(1, &shadowVp);
  g_shaderManager.BeginEffect(EFFECT_SHADOW_MAP_CREATE);
  ctx->OMSetBlendState(r.defaultBlendState, nullptr, 0xFFFFFFFFu);
  // A null state restores the default depth test.
  ctx->OMSetDepthStencilState(nullptr, 0);
  ctx->RSSetState(r.shadowRasterState);
  ctx->IASetPrimitiveTopology(gpu::Topology::TriangleList);
  DrawMeshes(r, true);
  // Lit pass into the back buffer.
  const float sky[4] = {0.32f, 0.46f, 0.62f, 1};
  // The shadow map's depth view is no longer bound after this, so it can be sampled at t1 in the
  // lit pass.
  ctx->OMSetRenderTargets(1, &r.backBufferRTV, r.mainDSV);
  ctx->ClearRenderTargetView(r.backBufferRTV, sky);
  ctx->ClearDepthStencilView(r.mainDSV, gpu::CLEAR_DEPTH | gpu::CLEAR_STENCIL, 1.0f, 0);
  ctx->RSSetViewports(1, &r.mainViewport);
  // A null state restores the default rasterizer after the shadow pass's own state.
  ctx->RSSetState(nullptr);
  g_shaderManager.BeginEffect(EFFECT_SHADOW_MAP_RENDER);
  ctx->IASetPrimitiveTopology(gpu::Topology::TriangleList);
  ctx->SetShaderResources(gpu::Stage::Pixel, 1, 1, &r.shadowMapSRV);
  DrawMeshes(r, false);
}

// An out-of-range index draws nothing. The caller must already have bound the effect and its
// constants, and picks the pixel register that receives the shadow map.
void ProbeScene::DrawMeshWithBoundEffect(dxsystem_dx11& r, int index, int shadowRegister) {
  if (index < 0 || index >= static_cast<int>(meshes_.size())) return;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  const Mesh& m = meshes_[index];
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, 1, &m.picture);
  ctx->SetShaderResources(gpu::Stage::Pixel, static_cast<uint32_t>(shadowRegister), 1, &r.shadowMapSRV);
  uint32_t stride = 32, offset = 0;
  ctx->IASetVertexBuffers(0, 1, &m.vertices, &stride, &offset);
  ctx->IASetIndexBuffer(m.indices, gpu::Format::R32_UINT, 0);
  ctx->DrawIndexed(m.indexCount, 0, 0);
}
