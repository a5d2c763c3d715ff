// The Underwater world (7): the stage drawn into an off-screen picture with its own depth, lit
// objects with caustics, kelp strands, rising bubbles, then composed onto the back buffer with
// depth of field and an optional sway.
#include <algorithm>
#include <cmath>
#include <vector>

#include "render/device_objects.h"
#include "render/dxsystem_dx11.h"
#include "render/effect_constants.h"
#include "render/frame.h"
#include "render/orbit_camera.h"
#include "render/settings_record.h"
#include "render/shader_manager.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "render/worlds/underwater_motion.h"
#include "render/worlds/world_item_draw.h"
#include "render/worlds/world_resources.h"
#include "render/worlds/world_textures.h"

namespace {

using gpu::SafeRelease;

// Builds a screen-sized colour target in the back buffer's format and a depth texture that can be
// bound both for depth output and as a shader input, so the post effect can later sample the
// scene's depth. If the device is null or the depth texture cannot be created, the function
// returns before making either depth view.
void CreateSceneTargets(dxsystem_dx11& r, UnderwaterBlock& u) {
  gpu::Device* device = r.m_pDevice;
  const uint32_t w = static_cast<uint32_t>(r.screenWidth), h = static_cast<uint32_t>(r.screenHeight);
  MakeTargetTexture(device, w, h, r.backBufferFormat, kColourTarget, &u.underwaterSceneTarget, &u.underwaterSceneView,
                    nullptr, &u.underwaterSceneTexture);
  gpu::Texture2DDesc d;
  d.width = w;
  d.height = h;
  // Typeless, so that the depth view and the shader view can read the same memory as different
  // formats.
  d.format = gpu::Format::R24G8_TYPELESS;
  d.bindFlags = gpu::BIND_DEPTH_STENCIL | gpu::BIND_SHADER_RESOURCE;
  if (device == nullptr || gpu::Failed(device->CreateTexture2D(&d, nullptr, &u.underwaterDepthTexture))) return;
  gpu::DepthStencilViewDesc dsv;
  dsv.format = gpu::Format::D24_UNORM_S8_UINT;
  dsv.dimension = gpu::ViewDimension::Texture2D;
  device->CreateDepthStencilView(u.underwaterDepthTexture, &dsv, &u.underwaterDepthTarget);
  gpu::ShaderResourceViewDesc srv;
  srv.format = gpu::Format::R24_UNORM_X8_TYPELESS;
  srv.dimension = gpu::ViewDimension::Texture2D;
  srv.mipLevels = 1;
  device->CreateShaderResourceView(u.underwaterDepthTexture, &srv, &u.underwaterDepthView);
}

// The object constants of one item (every matrix transposed).
void FillObjectBlock(const dxsystem_dx11& r, const DrawItem& item, CBufferForUnderwaterRendering& b) {
  const float t = r.underwater.underwaterTime;
  b.World = xm::Transpose(item.world);
  b.WorldInverseTranspose = xm::Inverse(item.world);  // the transpose of the inverse, transposed
  b.WorldViewProjection = xm::Transpose(item.worldViewProjection);
  b.LightViewProjection = xm::Transpose(item.shadowTexture);
  b.LightDir = item.lightVector;
  b.CameraPos = EyePosition(r);
  for (int i = 0; i < 12; ++i) b.pcfOffsets[i] = r.pcfOffsets[i];
  // Wrapped to 0 to 3600: at t 3700 the shader sees 100.
  b.Time = std::fmod(t, 3600.0f);
  // The caustics run at 20 frames per second of underwater time over 240 frames, one loop per 12
  // s. At t 12.5 this gives 250 % 240 = 10 with the next frame 11, and frame 239 is followed by
  // frame 0.
  b.CausticsFrame1 = static_cast<uint32_t>(20.0f * t) % 240u;
  b.CausticsBlendFactor = 0;
  b.CausticsFrame2 = (b.CausticsFrame1 + 1) % 240u;
  b.Alpha = item.alpha;
}

void BindObjectResources(gpu::DeviceContext* ctx, const dxsystem_dx11& r, const DrawItem& item) {
  const UnderwaterBlock& u = r.underwater;
  // Items of the reflection category get a null view in slot 3, so they are never drawn with the
  // reflection texture itself.
  gpu::ShaderResourceView* reflection = item.category == DRAW_CATEGORY_REFLECTION ? nullptr : r.brick.reflectionView;
  ctx->SetShaderResources(gpu::Stage::Pixel, 1, 1, &u.underwaterDetailNormalView);
  ctx->SetShaderResources(gpu::Stage::Pixel, 2, 1, &r.shadowMapSRV);
  ctx->SetShaderResources(gpu::Stage::Pixel, 3, 1, &reflection);
  ctx->SetShaderResources(gpu::Stage::Pixel, 5, 1, &r.crystal.causticsTextureView);
}

// Objects and characters of the main list; false when the object effects are missing.
bool DrawSceneItems(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  CBufferForUnderwaterRendering block{};
  // The first callback uploads through `slot`, which only the second callback assigns. The upload
  // therefore relies on a successful begin having set `slot` for the current item's effect.
  EffectSlot* slot = nullptr;
  return DrawListItems(
      r, IsDrawnItem, kWalkOnChange,
      [&](const DrawItem& item) {
        FillObjectBlock(r, item, block);
        // The block is rewritten and uploaded with discard for each item, so no item sees another
        // item's constants.
        UploadDiscard(ctx, slot->constantBuffer, &block, sizeof block);
      },
      [&](const DrawItem& item) {
        // The object or the character effect is chosen for the item; a null slot returns false so
        // the item gets no resources.
        slot = BeginItemEffect(item, EFFECT_UNDERWATER_OBJECT, EFFECT_UNDERWATER_CHARACTER);
        if (slot != nullptr) BindObjectResources(ctx, r, item);
        return slot != nullptr;
      });
}

// Per strand, 1 when it stands between the eye and the player: the cell's column from the foot of
// the wall it stands on (6) to the strand's top, tested as the walls are.
std::vector<uint8_t> StrandsInTheWay(const dxsystem_dx11& r) {
  std::vector<uint8_t> inTheWay;
  inTheWay.reserve(r.underwater.kelpStrands.size());
  for (const KelpStrand& k : r.underwater.kelpStrands) {
    // The box runs from height 6 up to the strand's top. For a strand at 12 with height 10, the
    // top is 22, the centre is 14 and the half height is 8.
    const float bottom = 6.0f, top = k.position.y + k.size.y;
    OccluderBox box;
    box.centre = {k.position.x, (bottom + top) / 2, k.position.z, 1};
    box.axis[0] = {1, 0, 0, 0};
    box.axis[1] = {0, 1, 0, 0};
    box.axis[2] = {0, 0, 1, 0};
    // A half extent of 6 in x and z covers one 12-unit cell around the strand.
    box.halfExtents = {6, (top - bottom) / 2, 6, 0};
    inTheWay.push_back(HidesPlayer(r, box) ? 1 : 0);
  }
  return inTheWay;
}

// One instanced draw per run of strands whose flag is `which`.
void DrawStrandRuns(gpu::DeviceContext* ctx, const std::vector<uint8_t>& flags, uint8_t which) {
  // Example flags {0, 0, 1, 1, 0}: with `which` 1 there is one draw of 2 instances starting at
  // instance 2; with `which` 0 there are draws of 2 from 0 and of 1 from 4.
  for (size_t i = 0; i < flags.size();) {
    if (flags[i] != which) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < flags.size() && flags[end] == which) ++end;
    // Four vertices per instance, and the run's first index serves as the start instance.
    ctx->DrawInstanced(4, static_cast<uint32_t>(end - i), 0, static_cast<uint32_t>(i));
    i = end;
  }
}

// The strands, those in the player's way faded as see-through walls are: in the see-through pass,
// or in the opaque pass when no see-through pass follows.
void DrawKelp(dxsystem_dx11& r, bool seeThroughPass) {
  UnderwaterBlock& u = r.underwater;
  if (u.kelpStrands.empty() || u.kelpVertexBuffer == nullptr) return;
  EffectSlot* slot = g_shaderManager.BeginEffect(EFFECT_UNDERWATER_KELP);
  if (!SlotCanDraw(slot)) return;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  CBufferForUnderwaterRendering block{};
  // No world matrix is used, because each strand record holds its world position directly.
  block.WorldViewProjection = xm::Transpose(r.currentView * r.currentProjection);
  block.LightDir = r.lightDirection;
  block.CameraPos = EyePosition(r);
  block.Time = u.underwaterTime;
  block.Alpha = 1;
  UploadDiscard(ctx, slot->constantBuffer, &block, sizeof block);
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, 1, &u.underwaterKelpView);
  ctx->SetSamplers(gpu::Stage::Pixel, 2, 1, &u.underwaterLinearClampSampler);
  const uint32_t stride = sizeof(KelpStrand), offset = 0;
  ctx->IASetVertexBuffers(0, 1, &u.kelpVertexBuffer, &stride, &offset);
  const std::vector<uint8_t> inTheWay = StrandsInTheWay(r);
  // Strands that are not in the way are always drawn opaque with whatever blend and depth states
  // are already set.
  DrawStrandRuns(ctx, inTheWay, 0);
  // Faded strands are drawn now in the see-through pass, or in this pass when no see-through pass
  // will follow.
  const bool fadedNow = seeThroughPass || r.seeThroughCount <= 0;
  // This also returns when no strand blocks the view, which skips the second upload and the state
  // change.
  if (!fadedNow || std::find(inTheWay.begin(), inTheWay.end(), 1) == inTheWay.end()) return;
  block.Alpha = kSeeThroughAlpha;
  UploadDiscard(ctx, slot->constantBuffer, &block, sizeof block);
  // Alpha blending with the shared depth state; these states stay set here, and DrawParticles,
  // which runs next in UnderwaterDrawObjects, sets them again and then restores the defaults.
  ctx->OMSetBlendState(u.underwaterBlendState, nullptr, 0xFFFFFFFFu);
  ctx->OMSetDepthStencilState(u.underwaterDepthState, 0);
  DrawStrandRuns(ctx, inTheWay, 1);
}

void DrawParticles(dxsystem_dx11& r) {
  UnderwaterBlock& u = r.underwater;
  EffectSlot* slot = g_shaderManager.BeginEffect(EFFECT_UNDERWATER_PARTICLE);
  if (!SlotCanDraw(slot)) return;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  ctx->OMSetBlendState(u.underwaterBlendState, nullptr, 0xFFFFFFFFu);
  ctx->OMSetDepthStencilState(u.underwaterDepthState, 0);
  CBufferForUnderwaterParticles block{};
  block.ViewProjectionForParticles = xm::Transpose(r.currentView * r.currentProjection);
  block.CamPosForParticles = EyePosition(r);
  block.CurrentTimeForParticles = u.underwaterTime;
  UploadDiscard(ctx, slot->constantBuffer, &block, sizeof block);
  // The particle constants are also bound to the geometry and pixel stages at slot 1, besides
  // whatever binding BeginEffect makes.
  ctx->SetConstantBuffers(gpu::Stage::Geometry, 1, 1, &slot->constantBuffer);
  ctx->SetConstantBuffers(gpu::Stage::Pixel, 1, 1, &slot->constantBuffer);
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, 1, &u.underwaterBubbleView);
  ctx->SetSamplers(gpu::Stage::Pixel, 2, 1, &u.underwaterLinearClampSampler);
  if (u.underwaterParticleBuffer != nullptr) {
    const uint32_t stride = sizeof(UnderwaterParticle), offset = 0;
    ctx->IASetVertexBuffers(0, 1, &u.underwaterParticleBuffer, &stride, &offset);
    // One vertex per particle, kUnderwaterParticleCount in all.
    ctx->Draw(kUnderwaterParticleCount, 0);
  }
  // The default blend and a null depth state are restored whether or not the particles were drawn.
  ctx->OMSetBlendState(r.defaultBlendState, nullptr, 0xFFFFFFFFu);
  ctx->OMSetDepthStencilState(nullptr, 0);
}

}  // namespace

// Particles get their first random spread before the dynamic vertex buffer is made from them, so
// the first frame already has valid data. The function always returns true; the draw paths check
// the parts they use for null before using them.
bool underwaterInit(dxsystem_dx11& r) {
  UnderwaterBlock& u = r.underwater;
  gpu::Device* device = r.m_pDevice;
  LoadArchiveDds(device, "underwater_detail_normal.dds", &u.underwaterDetailNormalView);
  LoadArchiveDds(device, "underwater_bubble.dds", &u.underwaterBubbleView);
  LoadArchiveDds(device, "underwater_kelp.dds", &u.underwaterKelpView);
  if (device != nullptr) {
    const gpu::SamplerDesc clamp = devobj::LinearSampler(gpu::AddressMode::Clamp);
    device->CreateSamplerState(&clamp, &u.underwaterLinearClampSampler);
  }
  CreateSceneTargets(r, u);
  for (UnderwaterParticle& p : u.underwaterParticles) FillUnderwaterParticle(p);
  u.underwaterParticleBuffer =
      MakeDynamicBuffer(device, sizeof u.underwaterParticles, gpu::BIND_VERTEX_BUFFER, u.underwaterParticles);
  u.postEffectMatrix = MakeDynamicBuffer(device, sizeof(xm::float4x4), gpu::BIND_CONSTANT_BUFFER);
  r.worldUnitDraws[WORLD_UNDERWATER] = 1;
  return true;
}

void UnderwaterInitStates(dxsystem_dx11& r) {
  gpu::Device* device = r.m_pDevice;
  if (device == nullptr) return;
  const gpu::BlendDesc alpha = devobj::Blending(gpu::Blend::SrcAlpha, gpu::Blend::InvSrcAlpha);
  // The blend and depth states made here are shared by the faded kelp and the bubbles.
  const gpu::DepthStencilDesc lessEqualRead = devobj::DepthTest(gpu::ComparisonFunc::LessEqual, false);
  device->CreateBlendState(&alpha, &r.underwater.underwaterBlendState);
  device->CreateDepthStencilState(&lessEqualRead, &r.underwater.underwaterDepthState);
}

void UnderwaterRelease(dxsystem_dx11& r) {
  UnderwaterBlock& u = r.underwater;
  SafeRelease(u.underwaterDetailNormalView);
  SafeRelease(u.underwaterBubbleView);
  SafeRelease(u.underwaterKelpView);
  SafeRelease(u.underwaterSceneTexture);
  SafeRelease(u.underwaterSceneTarget);
  SafeRelease(u.underwaterSceneView);
  SafeRelease(u.underwaterDepthTexture);
  SafeRelease(u.underwaterDepthTarget);
  SafeRelease(u.underwaterDepthView);
  SafeRelease(u.underwaterParticleBuffer);
  SafeRelease(u.kelpVertexBuffer);
  SafeRelease(u.underwaterBlendState);
  SafeRelease(u.underwaterDepthState);
  SafeRelease(u.underwaterLinearClampSampler);
  SafeRelease(u.postEffectMatrix);
  // Clearing the strands makes DrawKelp return early until UnderwaterPlaceKelp runs again.
  u.kelpStrands.clear();
}

void UnderwaterPlaceKelp(dxsystem_dx11& r, const StageImage& s) {
  UnderwaterBlock& u = r.underwater;
  // The old buffer is released first; with no strands placed, it stays null and DrawKelp skips the
  // kelp.
  SafeRelease(u.kelpVertexBuffer);
  PlaceKelpStrands(r.characterPositions, u.kelpStrands, WalkedCells(s));
  if (!u.kelpStrands.empty())
    u.kelpVertexBuffer = devobj::MakeBuffer(r.m_pDevice, u.kelpStrands.data(),
                                            static_cast<uint32_t>(u.kelpStrands.size() * sizeof(KelpStrand)),
                                            gpu::BIND_VERTEX_BUFFER);
}

void UnderwaterUpdateParticles(dxsystem_dx11& r, float step) {
  UnderwaterBlock& u = r.underwater;
  // Time advances on every call and drives the caustics, kelp, particles and post effect.
  u.underwaterTime += step;
  // The whole particle array is uploaded only when some particle respawned in this step.
  if (StepUnderwaterParticles(u.underwaterParticles, kUnderwaterParticleCount, step))
    UploadDiscard(r.m_pImmediateContext, u.underwaterParticleBuffer, u.underwaterParticles,
                          sizeof u.underwaterParticles);
}

bool UnderwaterBeginScene(dxsystem_dx11& r) {
  UnderwaterBlock& u = r.underwater;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr || u.underwaterSceneTarget == nullptr || u.underwaterDepthTarget == nullptr) return false;
  // The scene is drawn off-screen so that the post effect can later read both its colour and its
  // depth.
  ctx->OMSetRenderTargets(1, &u.underwaterSceneTarget, u.underwaterDepthTarget);
  const float water[4] = {0.05f, 0.15f, 0.25f, 1.0f};
  ctx->ClearRenderTargetView(u.underwaterSceneTarget, water);
  // Depth is cleared to 1.0, the far plane; the stencil is left as it was.
  ctx->ClearDepthStencilView(u.underwaterDepthTarget, gpu::CLEAR_DEPTH, 1.0f, 0);
  return true;
}

void UnderwaterDrawObjects(dxsystem_dx11& r, bool seeThroughPass) {
  // Kelp and bubbles are skipped whenever the object effects are missing.
  if (r.m_pImmediateContext == nullptr || !DrawSceneItems(r)) return;
  DrawKelp(r, seeThroughPass);
  DrawParticles(r);
}

void UnderwaterDrawPostEffect(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr || r.m_pDevice == nullptr) return;
  UnderwaterBlock& u = r.underwater;
  // The back buffer with no depth replaces the scene targets, so the scene colour and depth
  // textures are no longer bound for output when they are bound as inputs below.
  ctx->OMSetRenderTargets(1, &r.backBufferRTV, nullptr);
  EffectSlot* slot = g_shaderManager.BeginEffect(EFFECT_UNDERWATER_POSTEFFECT);
  if (!SlotCanDraw(slot)) return;
  CBufferForUnderwaterPostEffect post{};
  post.Projection = xm::Transpose(r.currentProjection);
  post.PostEffectTime = std::fmod(u.underwaterTime, 3600.0f);
  post.DofStart = 100;
  post.DofEnd = 400;
  // The setting becomes 1 or 0 for the shader.
  post.yure = RendererRecord().underwaterSway != 0 ? 1u : 0u;
  UploadDiscard(ctx, slot->constantBuffer, &post, sizeof post);
  ctx->SetConstantBuffers(gpu::Stage::Pixel, 2, 1, &slot->constantBuffer);
  ctx->SetShaderResources(gpu::Stage::Pixel, 0, 1, &u.underwaterSceneView);
  ctx->SetShaderResources(gpu::Stage::Pixel, 1, 1, &u.underwaterDepthView);
  ctx->SetSamplers(gpu::Stage::Pixel, 2, 1, &u.underwaterLinearClampSampler);

  PrepareScreenQuadGeometry(r);
  const dxsystem_dx11::ScreenQuadObjects& q = r.screenQuad;
  const xm::float4x4 mvp = xm::Transpose(ScreenQuadMatrix(r, 800));
  // The quad is drawn only when its buffers exist and the matrix upload succeeded.
  if (q.vertices != nullptr && q.indices != nullptr && UploadDiscard(ctx, u.postEffectMatrix, &mvp, sizeof mvp)) {
    ctx->SetConstantBuffers(gpu::Stage::Vertex, 0, 1, &u.postEffectMatrix);
    // The 20-byte stride must match the screen quad's vertex layout.
    const uint32_t stride = 20, offset = 0;
    ctx->IASetVertexBuffers(0, 1, &q.vertices, &stride, &offset);
    ctx->IASetIndexBuffer(q.indices, gpu::Format::R32_UINT, 0);
    ctx->DrawIndexed(6, 0, 0);
  }
  // The pixel shader views are cleared so that the scene and depth textures can be bound as
  // targets again in the next UnderwaterBeginScene.
  ClearPixelViews(ctx, 3);
}
