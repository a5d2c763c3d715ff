// Brick Street (world 0): wet brick objects, the water surface over the whole stage, curtains of
// water over the open floor edges and drops falling from the raised objects.
#include <algorithm>

#include "render/device_objects.h"
#include "render/dxsystem_dx11.h"
#include "render/effect_constants.h"
#include "render/shader_manager.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "render/worlds/water_logic.h"
#include "render/worlds/water_shared.h"
#include "render/worlds/world_item_draw.h"
#include "render/worlds/world_resources.h"
#include "render/worlds/world_textures.h"

namespace {

// Releases each waterfall's vertex and index buffers and then empties the list. Both
// BrickBuildWaterfalls (before each rebuild) and BrickRelease go through it.
void ReleaseWaterfalls(std::vector<Waterfall>& waterfalls) {
  for (Waterfall& w : waterfalls) {
    gpu::SafeRelease(w.vertexBuffer);
    gpu::SafeRelease(w.indexBuffer);
  }
  // With the list empty, BrickDrawWaterfall returns at once until the next build pushes new
  // entries.
  waterfalls.clear();
}

}  // namespace

// Loads the four brick material maps and the waterfall picture into the brick block, in table
// order. The first file that fails ends the loop with false, so the files after it are never
// loaded; those loaded before it stay for BrickRelease.
bool BrickLoadTextures(dxsystem_dx11& r) {
  BrickBlock& b = r.brick;
  struct Load {
    const char* name;
    gpu::ShaderResourceView** view;
  };
  const Load loads[] = {{"rennga_ambient.dds", &b.brickAmbientView},
                        {"rennga_displacement.dds", &b.brickDisplacementView},
                        {"rennga_normal.dds", &b.brickNormalView},
                        {"rennga_specular.dds", &b.brickSpecularView},
                        {"waterfall.dds", &b.waterfallPictureView}};
  for (const Load& l : loads)
    if (!LoadRequiredDds(r.m_pDevice, l.name, l.view)) return false;
  return true;
}

// Sets up Brick Street from three parts: one dynamic constant buffer for the brick object,
// character and droplet draws, the water resources shared with other worlds, and the textures.
// Only when all three succeed is the world marked as drawn by its unit. On any failure
// worldUnitDraws stays unset and the passes draw the world with the fallback effects.
bool BrickInit(dxsystem_dx11& r) {
  if (r.m_pDevice == nullptr) return false;
  // The object block (CBufferBrick) and the character block (CBufferPerFrame_BrickCharacter) are
  // both uploaded into this one buffer, so it has to hold the larger of the two.
  if ((r.brick.brickConstants = MakeDynamicBuffer(r.m_pDevice, 720, gpu::BIND_CONSTANT_BUFFER)) == nullptr) return false;
  if (!CreateSharedWaterResources(r) || !BrickLoadTextures(r)) return false;
  r.worldUnitDraws[WORLD_BRICK_STREET] = 1;
  return true;
}

// Releases what BrickInit, the stage-start builds and the draws made. This includes the droplet
// vertex buffer that BrickDrawDroplets makes on first use and the goal-spot map. The resources
// shared with other worlds go through their own release.
void BrickRelease(dxsystem_dx11& r) {
  BrickBlock& b = r.brick;
  gpu::SafeRelease(b.brickConstants);
  ReleaseSharedWaterResources(r);
  gpu::SafeRelease(b.waterfallPictureView);
  gpu::SafeRelease(b.brickAmbientView);
  gpu::SafeRelease(b.brickDisplacementView);
  gpu::SafeRelease(b.brickNormalView);
  gpu::SafeRelease(b.brickSpecularView);
  gpu::SafeRelease(b.dropletVertexBuffer);
  gpu::SafeRelease(b.goalSpotTexture);
  gpu::SafeRelease(b.goalSpotView);
  ReleaseWaterfalls(b.waterfalls);
}

// Stage start: records the stage's open floor edges. BrickBuildWaterfalls builds from this list,
// so this has to run first.
void BrickScanFloorEdges(dxsystem_dx11& r, const StageImage& stage) { ScanFloorEdges(stage, r.brick.floorEdges); }

// Builds one curtain quad per floor edge. The previous stage's waterfalls are released first, so a
// rebuild at every stage start doesn't pile up buffers. An edge whose vertex or index buffer can't
// be made is skipped, and a half-made pair is freed. The list can therefore end up shorter than
// floorEdges.
void BrickBuildWaterfalls(dxsystem_dx11& r, const StageImage&) {
  BrickBlock& b = r.brick;
  ReleaseWaterfalls(b.waterfalls);
  if (r.m_pDevice == nullptr) return;
  // The edge count is an upper bound on the entries, since failed edges are skipped.
  b.waterfalls.reserve(b.floorEdges.size());
  for (const FloorEdge& e : b.floorEdges) {
    GridVertex vertices[4];
    uint32_t indices[6];
    // Each quad is four vertices and six indices (two triangles), sized by the edge's width.
    // WaterfallWorld gives its placement.
    WaterfallQuad(e.width, vertices, indices);
    Waterfall w;
    w.vertexBuffer = devobj::MakeBuffer(r.m_pDevice, vertices, sizeof vertices, gpu::BIND_VERTEX_BUFFER);
    if (w.vertexBuffer == nullptr) continue;
    w.indexBuffer = devobj::MakeBuffer(r.m_pDevice, indices, sizeof indices, gpu::BIND_INDEX_BUFFER);
    if (w.indexBuffer == nullptr) {
      gpu::SafeRelease(w.vertexBuffer);
      continue;
    }
    w.world = WaterfallWorld(e);
    w.indexCount = 6;
    b.waterfalls.push_back(w);
  }
}

// brickTime is the clock of the water surface and the waterfalls. The brick objects animate with
// animClock instead.
void BrickAdvanceWaterTime(dxsystem_dx11& r, float step) { r.brick.brickTime += step; }

void BrickUpdateDroplets(dxsystem_dx11& r, float step) {
  // Droplets fall from raisedAnchors, and their number is kept within dropletCapacity.
  UpdateDroplets(r.brick.droplets, r.brick.dropletCapacity, step, r.raisedAnchors);
}

// Binds the shadow map, the brick maps and the goal spots once, then fills and uploads one
// CBufferBrick per world object. The displacement map also goes to the domain stage, at the same
// slot 5 as the pixel stage.
void BrickDrawObjects(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr || g_shaderManager.BeginEffect(EFFECT_BRICK_WATER) == nullptr) return;
  BrickBlock& b = r.brick;
  ctx->SetShaderResources(gpu::Stage::Pixel, 1, 1, &r.shadowMapSRV);
  ctx->SetShaderResources(gpu::Stage::Pixel, 3, 1, &b.brickSpecularView);
  ctx->SetShaderResources(gpu::Stage::Pixel, 4, 1, &b.brickAmbientView);
  ctx->SetShaderResources(gpu::Stage::Pixel, 5, 1, &b.brickDisplacementView);
  ctx->SetShaderResources(gpu::Stage::Domain, 5, 1, &b.brickDisplacementView);
  ctx->SetShaderResources(gpu::Stage::Pixel, 10, 1, &b.goalSpotView);
  DrawListItems(r, IsWorldObjectItem, kWalkOnChange, [&](const DrawItem& item) {
    CBufferBrick c{};
    c.World = T(item.world);
    c.View = T(item.view);
    c.Projection = T(item.projection);
    c.WorldViewProjection = T(item.worldViewProjection);
    c.LightViewProjection = T(item.shadowTexture);
    c.LightDir = item.lightVector;
    c.CameraPos = EyePosition(r);
    c.Time = b.animClock;
    c.WaterLevel = 4;
    c.TessellationFactor = TessellationFactorFor(r, 32);
    c.MossAmount = 0.5f;
    c.Wetness = 1;
    c.Alpha = item.alpha;
    c.DisplacementScale = 3;
    for (int k = 0; k < 12; ++k) c.pcfOffsets[k] = r.pcfOffsets[k];
    // The upload discards the buffer's old contents, so each item's block replaces the previous
    // item's. It is then bound to all four stages the tessellated effect uses.
    UploadDiscard(ctx, b.brickConstants, &c, sizeof c);
    BindConstants(ctx, b.brickConstants, {gpu::Stage::Vertex, gpu::Stage::Hull, gpu::Stage::Domain, gpu::Stage::Pixel});
  });
}

// The blend state is reset before the effect begins, and even if it doesn't begin. This keeps
// characters from inheriting the blending of an earlier pass.
void BrickDrawCharacters(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr) return;
  ctx->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
  if (g_shaderManager.BeginEffect(EFFECT_BRICK_CHARACTER) == nullptr) return;
  ctx->SetShaderResources(gpu::Stage::Pixel, 1, 1, &r.shadowMapSRV);
  DrawListItems(r, IsCharacterItem, kWalkEveryItem, [&](const DrawItem& item) {
    CBufferPerFrame_BrickCharacter c{};
    c.World = T(item.world);
    // This block's WorldViewProjection holds only view × projection; the world matrix travels
    // separately in World.
    c.WorldViewProjection = T(item.view * item.projection);
    // The program places the shadow as World x LightViewProjection x BiasMatrix.
    c.LightViewProjection = T(r.lightView * r.lightProjection);
    c.BiasMatrix = T(r.shadowBias);
    c.LightDir = item.lightVector;
    c.CameraPos = EyePosition(r);
    for (int k = 0; k < 12; ++k) c.pcfOffsets[k] = r.pcfOffsets[k];
    UploadDiscard(ctx, r.brick.brickConstants, &c, sizeof c);
    BindConstants(ctx, r.brick.brickConstants, {gpu::Stage::Vertex, gpu::Stage::Pixel});
  });
}

// Draws the water as one grid lifted 6 units, blended over the scene with depth read but not
// written. It reads the reflection target and the scene copy that CopySceneForWater filled, so
// both have to be ready earlier in the frame.
void BrickDrawWaterSurface(dxsystem_dx11& r) {
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  // Without a context no effect is begun, and the function returns.
  EffectSlot* slot = ctx != nullptr ? g_shaderManager.BeginEffect(EFFECT_WATER_SURFACE) : nullptr;
  if (slot == nullptr) return;
  BrickBlock& b = r.brick;
  BindAlphaAndReadOnlyDepth(r);
  CBufferBrick c{};
  FillViewBlock(r, xm::Translation(0, 6, 0), c);
  c.ReflectionView = T(b.reflectionViewMatrix);
  c.Time = b.brickTime;
  c.WaterLevel = 4;
  c.Alpha = 0.85f;
  UploadDiscard(ctx, slot->constantBuffer, &c, sizeof c);
  BindConstants(ctx, slot->constantBuffer, {gpu::Stage::Vertex, gpu::Stage::Pixel});
  ctx->SetShaderResources(gpu::Stage::Pixel, 6, 1, &b.reflectionView);
  ctx->SetShaderResources(gpu::Stage::Pixel, 7, 1, &b.sceneCopyView);
  ctx->SetShaderResources(gpu::Stage::Pixel, 9, 1, &b.groundMaskView);
  ctx->SetShaderResources(gpu::Stage::Pixel, 10, 1, &b.goalSpotView);
  DrawWaterGrid(r);
  // Puts the default states back so the passes after the water don't blend or skip depth writes.
  RestoreDefaultStates(ctx);
}

void BrickDrawWaterfall(dxsystem_dx11& r) {
  BrickBlock& b = r.brick;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (b.waterfalls.empty() || ctx == nullptr) return;
  EffectSlot* slot = g_shaderManager.BeginEffect(EFFECT_FLOWING_WATERFALL);
  // A missing slot or constant buffer means nothing can be drawn, so no state is changed.
  if (slot == nullptr || slot->constantBuffer == nullptr) return;
  BindAlphaAndReadOnlyDepth(r);
  ctx->SetShaderResources(gpu::Stage::Pixel, 7, 1, &b.sceneCopyView);
  for (const Waterfall& w : b.waterfalls) {
    // Each waterfall draws its quad with its own world matrix.
    if (w.vertexBuffer == nullptr || w.indexBuffer == nullptr) continue;
    CBufferBrick c{};
    FillViewBlock(r, w.world, c);
    c.Time = b.brickTime;
    UploadDiscard(ctx, slot->constantBuffer, &c, sizeof c);
    BindConstants(ctx, slot->constantBuffer, {gpu::Stage::Vertex, gpu::Stage::Pixel});
    BindMeshBuffers(ctx, w.vertexBuffer, w.indexBuffer);
    ctx->DrawIndexed(6, 0, 0);
  }
  RestoreDefaultStates(ctx);
}

// Droplets are drawn as a point list from a dynamic vertex buffer of dropletCapacity droplets,
// which is made once on first use. A negative capacity counts as zero. Only min(droplets,
// capacity) are uploaded and drawn: for example, 300 droplets with a capacity of 256 draw 256.
void BrickDrawDroplets(dxsystem_dx11& r) {
  BrickBlock& b = r.brick;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (b.droplets.empty() || ctx == nullptr || r.m_pDevice == nullptr) return;
  if (g_shaderManager.BeginEffect(EFFECT_WATER_DROPLET) == nullptr) return;
  BindAlphaAndReadOnlyDepth(r);
  CBufferBrick c{};
  FillViewBlock(r, xm::float4x4::Identity(), c);
  UploadDiscard(ctx, b.brickConstants, &c, sizeof c);
  // The effect's geometry stage reads the view block along with the vertex stage.
  BindConstants(ctx, b.brickConstants, {gpu::Stage::Vertex, gpu::Stage::Geometry});
  if (b.dropletVertexBuffer == nullptr)
    b.dropletVertexBuffer = MakeDynamicBuffer(
        r.m_pDevice, static_cast<uint32_t>(std::max(b.dropletCapacity, 0)) * sizeof(Droplet), gpu::BIND_VERTEX_BUFFER);
  const size_t count = std::min(b.droplets.size(), static_cast<size_t>(std::max(b.dropletCapacity, 0)));
  UploadDiscard(ctx, b.dropletVertexBuffer, b.droplets.data(), count * sizeof(Droplet));
  if (b.dropletVertexBuffer != nullptr) {
    BindMeshBuffers(ctx, b.dropletVertexBuffer, nullptr);
    ctx->IASetPrimitiveTopology(gpu::Topology::PointList);
    ctx->Draw(static_cast<uint32_t>(count), 0);
  }
  RestoreDefaultStates(ctx);
  // The geometry stage is cleared by hand so that later draws without one don't pass through the
  // droplet's.
  ctx->GSSetShader(nullptr);
}
