/*
 * Builds the renderer's per-frame draw lists and runs their three passes. SubmitModel turns a
 * model handle into one DrawItem per mesh in the main list, with its matrices, after culling by
 * the model's origin; registering an occluder only records boxes and anchors. RenderDrawList then
 * runs one pass. The shadow-map pass sorts the main list and draws it. The opaque pass flags items
 * that hide the player or are see-through, copies them to the see-through list and draws; the
 * see-through pass replaces the main list with that list in its own order. State lives in the
 * shared dxsystem_dx11 and in static sort buffers.
 */
#include "render/draw_lists.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/dxsystem_dx11.h"
#include "render/effect_constants.h"
#include "render/model_loader.h"
#include "render/settings_record.h"
#include "render/shader_manager.h"
#include "render/world_hooks.h"

namespace {

constexpr float kPiF = 3.1415927f;

float Radians(float degrees) { return degrees * kPiF / 180.0f; }

// RotationX/Y/Z of a whole-degree angle, the sine and cosine taken once per angle in a range; a
// rotation by 0 is the identity and is not multiplied.
constexpr int32_t kTabledDegrees = 720;
struct SinCos {
  float s, c;
};
// Angles from -720 to 720 degrees come from a table built on the first call with the same Radians,
// sin and cos as the direct path, so a lookup equals the computed value; degree d sits at index d
// + 720, so -90 is at 630.
SinCos AngleSinCos(int32_t degrees) {
  static const std::vector<SinCos> table = [] {
    std::vector<SinCos> t(2 * kTabledDegrees + 1);
    for (int32_t d = -kTabledDegrees; d <= kTabledDegrees; ++d) {
      const float a = Radians(static_cast<float>(d));
      t[d + kTabledDegrees] = {std::sin(a), std::cos(a)};
    }
    return t;
  }();
  if (degrees >= -kTabledDegrees && degrees <= kTabledDegrees) return table[degrees + kTabledDegrees];
  const float a = Radians(static_cast<float>(degrees));
  return {std::sin(a), std::cos(a)};
}
// Row-vector rotations, as xm::RotationX/Y/Z build them from the sine and cosine.
xm::float4x4 Rotation(int axis, SinCos t) {
  xm::float4x4 m = xm::float4x4::Identity();
  // Axis 0 turns the YZ plane (i = 1, j = 2), axis 1 the XZ plane (0, 2) and axis 2 the XY plane
  // (0, 1); only the Y turn puts the minus sign on m[i][j], matching xm::RotationY.
  const int i = axis == 0 ? 1 : 0, j = axis == 2 ? 1 : 2;  // the plane turned
  m.m[i][i] = t.c;
  m.m[j][j] = t.c;
  m.m[i][j] = axis == 1 ? -t.s : t.s;
  m.m[j][i] = axis == 1 ? t.s : -t.s;
  return m;
}
// RotationY(angleY) x RotationX(angleX) x RotationZ(angleZ) x Translation(x, y, z).
xm::float4x4 ObjectWorld(int32_t angleZ, int32_t angleX, int32_t angleY, float x, float y, float z) {
  // The arguments arrive as Z, X, Y. Skipping a zero angle gives the same product as multiplying
  // by the identity, so with every angle zero the result is just the translation; m is read only
  // once turned is set.
  xm::float4x4 m;
  bool turned = false;
  const struct {
    int axis;
    int32_t degrees;
  } turns[3] = {{1, angleY}, {0, angleX}, {2, angleZ}};
  for (const auto& t : turns) {
    if (t.degrees == 0) continue;
    const xm::float4x4 r = Rotation(t.axis, AngleSinCos(t.degrees));
    m = turned ? m * r : r;
    turned = true;
  }
  const xm::float4x4 move = xm::Translation(x, y, z);
  return turned ? m * move : move;
}

// The orbit view of the submissions, made again only when the eye or the target moves.
const xm::float4x4& OrbitView(const xm::float3& eye, const xm::float3& target) {
  // lastEye starts as NaN, which compares unequal to everything, so the first call always builds
  // the view. The returned reference is to the static, which a later call with another eye or
  // target overwrites.
  static xm::float3 lastEye{NAN, NAN, NAN}, lastTarget;
  static xm::float4x4 view;
  if (eye.x != lastEye.x || eye.y != lastEye.y || eye.z != lastEye.z || target.x != lastTarget.x ||
      target.y != lastTarget.y || target.z != lastTarget.z) {
    view = xm::LookToLH(eye, target - eye, {0, 1, 0});
    lastEye = eye;
    lastTarget = target;
  }
  return view;
}

// The sort key of an item: its draw-order objects, then (see-through pass) most indices first
// and farthest first, then its position; sorted as indices, the items stay where they are.
// Objects compare by their order of creation, so that a frame is drawn in the same order in every
// run (their addresses differ from run to run).
struct OrderKey {
  // objects[0] holds isCharacter, then come the serials of the texture view, vertex buffer and
  // index buffer; a null object has serial 0 and sorts first, and non-character items sort before
  // characters.
  uint64_t objects[4];
  uint32_t indexCount;
  float distance;
  int32_t index;
};
// The last key, the item's own index, breaks every tie, so std::sort, which is not stable, still
// gives one fixed order.
bool Before(const OrderKey& a, const OrderKey& b) {
  for (int k = 0; k < 4; ++k)
    if (a.objects[k] != b.objects[k]) return a.objects[k] < b.objects[k];
  if (a.indexCount != b.indexCount) return a.indexCount > b.indexCount;
  if (a.distance != b.distance) return a.distance > b.distance;
  return a.index < b.index;
}
uint64_t Serial(const gpu::Object* o) { return o != nullptr ? o->serial() : 0; }
// The keys and the resulting order, made once for a whole list (no allocation per frame).
std::vector<OrderKey>& Keys() {
  // A count may not exceed kDrawListCapacity; RenderDrawList clamps the list counts to it before
  // any pass sorts.
  static std::vector<OrderKey> keys(kDrawListCapacity);
  return keys;
}
std::vector<int32_t>& Order() {
  static std::vector<int32_t> order(kDrawListCapacity);
  return order;
}

// Positions of the items in order: Order()[k] is the item that comes k-th. The see-through keys
// count only when `seeThrough`.
int32_t* SortedPositions(const DrawItem* items, int32_t count, bool seeThrough) {
  std::vector<OrderKey>& keys = Keys();
  // Outside the see-through pass, indexCount and distance are 0 for every item, so items with
  // equal objects keep their submission order. The returned pointer is into Order(), which the
  // next call overwrites.
  for (int32_t i = 0; i < count; ++i) {
    const DrawMesh& m = items[i].mesh;
    keys[i] = {{items[i].isCharacter, Serial(m.textureView), Serial(m.vertexBuffer), Serial(m.indexBuffer)},
               seeThrough ? m.indexCount : 0u,
               seeThrough ? items[i].distance : 0.0f,
               i};
  }
  std::sort(keys.begin(), keys.begin() + count, [](const OrderKey& a, const OrderKey& b) { return Before(a, b); });
  std::vector<int32_t>& order = Order();
  for (int32_t i = 0; i < count; ++i) order[i] = keys[i].index;
  return order.data();
}

// Moves items so that position k receives the item that was at order[k].
void ApplyOrder(DrawItem* items, int32_t count, int32_t* order) {
  // Follows each cycle of the permutation, saving one item per cycle; order[j] = j marks a slot as
  // done, so order is left as the identity. Example: order {2, 0, 1} gives slot 0 the old item 2,
  // slot 1 the old item 0 and slot 2 the old item 1.
  for (int32_t start = 0; start < count; ++start) {
    if (order[start] == start) continue;
    DrawItem saved = items[start];
    int32_t j = start;
    for (;;) {
      const int32_t from = order[j];
      order[j] = j;
      if (from == start) {
        items[j] = saved;
        break;
      }
      items[j] = items[from];
      j = from;
    }
  }
}

bool EffectsOn() { return RendererRecord().effects != 0; }

// The world's unit draws the lists itself (effects on and the unit built).
bool WorldDrawsLists(const dxsystem_dx11& r) { return EffectsOn() && WorldUnitDraws(r, r.stageWorld); }

// The matrices go into the block transposed. The shadow-map pass fills only what it uses and
// returns; the other passes add the world matrix, alpha and shadow terms, and only the opaque pass
// carries the flash intensity.
void FillShadowBlock(const dxsystem_dx11& r, const DrawItem& item, DrawPassType pass, cbShadowConstants& b) {
  b.g_mWorldViewProjection = xm::Transpose(item.worldViewProjection);
  b.g_mShadowWorldViewProjection = xm::Transpose(item.worldLightViewProjection);
  b.g_mShadowMatrix = xm::Transpose(item.shadowTexture);
  for (int i = 0; i < 12; ++i) b.g_OffsetPCF[i] = r.pcfOffsets[i];
  b.g_LightDirection = item.lightVector;
  if (pass == DRAW_PASS_SHADOW_MAP) {
    b.g_Alpha = 1.0f;
    b.g_ShadowBias = 0.005f;
    return;
  }
  b.g_mWorld = xm::Transpose(item.world);
  b.g_CameraPosition = {0, 0, 0, 0};
  b.g_Alpha = item.alpha;
  b.g_ShadowBias = 0.001f;
  b.g_ShadowStrength = 0.9f;
  b.g_LightFlashIntensity = pass == DRAW_PASS_OPAQUE ? r.darkFlashIntensity : 0.0f;
}

// Map with discard and copy; a failed map keeps the old contents.
void UploadBlock(gpu::DeviceContext* ctx, gpu::Buffer* buffer, const cbShadowConstants& block) {
  // The whole cbShadowConstants is copied, so the buffer must be at least that size.
  if (buffer == nullptr) return;
  gpu::MappedSubresource mapped;
  if (gpu::Failed(ctx->Map(buffer, 0, gpu::MapType::WriteDiscard, 0, &mapped))) return;
  std::memcpy(mapped.data, &block, sizeof block);
  ctx->Unmap(buffer, 0);
}

// Sorting first puts items that share buffers next to each other, so BindItemBuffers can skip
// rebinding between them.
void DrawShadowMap(dxsystem_dx11& r) {
  SortDrawOrder(r.mainList, r.mainCount);
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr) return;
  g_shaderManager.BeginEffect(EFFECT_SHADOW_MAP_CREATE);
  ctx->PSSetShader(nullptr);
  ctx->OMSetBlendState(r.defaultBlendState, nullptr, 0xFFFFFFFFu);
  ctx->RSSetState(r.shadowRasterState);
  ctx->IASetPrimitiveTopology(gpu::Topology::TriangleList);
  cbShadowConstants block{};
  gpu::Buffer* constants = g_pPerFrameBuffer_DX11ShadowCreate;
  gpu::Buffer *lastVertex = nullptr, *lastIndex = nullptr;
  // Points at the matrix last uploaded, inside mainList; the loop does not change the list, so the
  // pointer stays valid.
  const xm::float4x4* written = nullptr;
  for (int32_t i = 0; i < r.mainCount; ++i) {
    const DrawItem& item = r.mainList[i];
    // All meshes of one submission share their matrices: the block is written on change only.
    if (written == nullptr || xm::MaxElementDifference(*written, item.worldViewProjection) > 0.000001f) {
      FillShadowBlock(r, item, DRAW_PASS_SHADOW_MAP, block);
      UploadBlock(ctx, constants, block);
      ctx->SetConstantBuffers(gpu::Stage::Vertex, 1, 1, &constants);
      written = &item.worldViewProjection;
    }
    BindItemBuffers(ctx, item.mesh, lastVertex, lastIndex, false);
    DrawMeshOf(ctx, item.mesh);
  }
}

// The fallback draws of the opaque and see-through passes.
void DrawFallback(dxsystem_dx11& r, DrawPassType pass) {
  // In the opaque pass, the shadow map is bound once and a texture only when it changes; in the
  // see-through pass, buffers, shadow map and texture are bound again for every item. The constant
  // block is uploaded for every item.
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx == nullptr) return;
  g_shaderManager.BeginEffect(EFFECT_SHADOW_MAP_RENDER);
  ctx->IASetPrimitiveTopology(gpu::Topology::TriangleList);
  cbShadowConstants block{};
  gpu::Buffer* constants = g_pPerFrameBuffer_DX11ShadowRender;
  const bool opaque = pass == DRAW_PASS_OPAQUE;
  if (opaque) ctx->SetShaderResources(gpu::Stage::Pixel, 1, 1, &r.shadowMapSRV);
  gpu::Buffer *lastVertex = nullptr, *lastIndex = nullptr;
  gpu::ShaderResourceView* lastView = nullptr;
  for (int32_t i = 0; i < r.mainCount; ++i) {
    const DrawItem& item = r.mainList[i];
    if (opaque && item.drawFlag != 1) continue;  // moved to the see-through list
    FillShadowBlock(r, item, pass, block);
    UploadBlock(ctx, constants, block);
    ctx->SetConstantBuffers(gpu::Stage::Vertex, 1, 1, &constants);
    ctx->SetConstantBuffers(gpu::Stage::Pixel, 1, 1, &constants);
    BindItemBuffers(ctx, item.mesh, lastVertex, lastIndex, !opaque);
    if (!opaque) ctx->SetShaderResources(gpu::Stage::Pixel, 1, 1, &r.shadowMapSRV);
    if (!opaque || item.mesh.textureView != lastView) {
      ctx->SetShaderResources(gpu::Stage::Pixel, 0, 1, &item.mesh.textureView);
      lastView = item.mesh.textureView;
    }
    DrawMeshOf(ctx, item.mesh);
  }
}

// The world's own draws of the main list; the opaque pass also draws the characters.
void WorldDraw(dxsystem_dx11& r, bool opaque) {
  // WORLD_BRICK_STREET draws characters before its objects, WORLD_ICE_AND_SNOW and WORLD_SCRAP
  // after them, and the other worlds draw no characters here; WORLD_UNDERWATER is told whether
  // this is the see-through pass.
  switch (r.stageWorld) {
    case WORLD_BRICK_STREET:
      if (opaque) BrickDrawCharacters(r);
      BrickDrawObjects(r);
      break;
    case WORLD_ICE_AND_SNOW:
      SnowDrawObjects(r);
      if (opaque) SnowDrawCharacters(r);
      break;
    case WORLD_SCRAP:
      ScrapDrawObjects(r);
      if (opaque) ScrapDrawCharacters(r);
      break;
    case WORLD_ABANDONED_HOUSES: RuinsDrawObjects(r); break;
    case WORLD_SKY: SkyDrawObjects(r); break;
    case WORLD_DARK_ZONE: DarkDrawObjects(r); break;
    case WORLD_CRYSTAL_PALACE: CrystalDrawObjects(r); break;
    case WORLD_UNDERWATER: UnderwaterDrawObjects(r, !opaque); break;
    default: break;
  }
}

void DrawOpaque(dxsystem_dx11& r) {
  if (r.m_pImmediateContext != nullptr)
    r.m_pImmediateContext->OMSetBlendState(r.defaultBlendState, nullptr, 0xFFFFFFFFu);
  // Objects that hide the player and see-through objects move to the see-through list.
  const bool skySkipsHiders = WorldDrawsLists(r) && r.stageWorld == WORLD_SKY;
  for (int32_t i = 0; i < r.mainCount; ++i) {
    DrawItem& item = r.mainList[i];
    if (item.category == DRAW_CATEGORY_REFLECTION) continue;
    // Distance from the player at a fixed height, kept on marked items for the see-through sort.
    const float dx = r.playerX - item.position[0], dy = 24.01f - item.position[1], dz = r.playerZ - item.position[2];
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A serial beyond the registered boxes hides nothing.
    const int32_t flagIndex = std::max(item.occluderSerial - 1, 0);
    const int32_t hides = flagIndex < r.occluderBoxCount && flagIndex < kOccluderCapacity ? r.occluderHidesPlayer[flagIndex] : 0;
    // Marked: any category other than normal, or a normal item behind a box that hides the player,
    // unless it was submitted as a plain draw or a registration.
    const bool marked = item.category != DRAW_CATEGORY_NORMAL ||
                        (hides != 0 && item.mode != SUBMIT_DRAW && item.mode != SUBMIT_REGISTER_OCCLUDER);
    if (!marked) continue;
    item.distance = d;
    item.alpha = kSeeThroughAlpha;
    // drawFlag 0 makes the fallback opaque pass skip the item in the main list;
    // CopySeeThroughInDrawOrder sets the copy's flag back to 1.
    item.drawFlag = 0;
    // In the sky world with its own drawing, a normal hider is flagged but never reaches the
    // see-through list.
    if (skySkipsHiders && item.category == DRAW_CATEGORY_NORMAL) continue;
    if (item.category == DRAW_CATEGORY_TRANSLUCENT) item.alpha = 0.7f;
    // Once the see-through list is full, further marked items are dropped from it.
    if (r.seeThroughCount < kDrawListCapacity) r.seeThroughList[r.seeThroughCount++] = item;
  }
  SortDrawOrder(r.mainList, r.mainCount);
  if (WorldDrawsLists(r)) {
    WorldDraw(r, true);
    return;
  }
  DrawFallback(r, DRAW_PASS_OPAQUE);
}

void DrawSeeThrough(dxsystem_dx11& r) {
  if (WorldDrawsLists(r) && r.stageWorld == WORLD_SCRAP) ScrapDrawParticles(r);
  if (r.seeThroughCount <= 0) return;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  if (ctx != nullptr) {
    ctx->OMSetBlendState(r.snowfall.snowAlphaBlendState, nullptr, 0xFFFFFFFFu);
    ctx->OMSetDepthStencilState(r.depthTestOnlyState, 0);
  }
  // The main list is overwritten with the see-through items, sorted by the see-through keys (most
  // indices, then farthest first), so the opaque items are gone from it after this pass.
  r.mainCount = std::min(r.seeThroughCount, kDrawListCapacity);
  CopySeeThroughInDrawOrder(r.seeThroughList, r.mainCount, r.mainList);
  if (WorldDrawsLists(r)) {
    WorldDraw(r, false);
    return;
  }
  DrawFallback(r, DRAW_PASS_SEE_THROUGH);
}

}  // namespace

// Rebinds the vertex buffer and the 32-bit index buffer only when they differ from the last ones
// bound, unless always is set; lastVertex and lastIndex carry that state across the caller's loop.
// A null index buffer is never bound and leaves the previous one in place.
void BindItemBuffers(gpu::DeviceContext* ctx, const DrawMesh& m, gpu::Buffer*& lastVertex, gpu::Buffer*& lastIndex,
                     bool always) {
  if (always || m.vertexBuffer != lastVertex) {
    const uint32_t stride = sizeof(MeshVertex), offset = 0;
    ctx->IASetVertexBuffers(0, 1, &m.vertexBuffer, &stride, &offset);
    lastVertex = m.vertexBuffer;
  }
  if (m.indexBuffer != nullptr && (always || m.indexBuffer != lastIndex)) {
    ctx->IASetIndexBuffer(m.indexBuffer, gpu::Format::R32_UINT, 0);
    lastIndex = m.indexBuffer;
  }
}

// Indexed only with an index buffer and a nonzero index count; otherwise vertexCount vertices from
// the start.
void DrawMeshOf(gpu::DeviceContext* ctx, const DrawMesh& m) {
  if (m.indexBuffer != nullptr && m.indexCount != 0) ctx->DrawIndexed(m.indexCount, 0, 0);
  else ctx->Draw(m.vertexCount, 0);
}

// Worlds outside 0 to kWorldCount - 1 never count as drawing their own lists.
bool WorldUnitDraws(const dxsystem_dx11& r, int world) {
  return world >= 0 && world < kWorldCount && r.worldUnitDraws[world] != 0;
}

void SortDrawOrder(DrawItem* items, int32_t count) {
  if (items == nullptr || count <= 1) return;
  ApplyOrder(items, count, SortedPositions(items, count, false));
}

// to must be another array than from: each to[k] reads from[order[k]], which an earlier write into
// a shared array could have replaced.
void CopySeeThroughInDrawOrder(const DrawItem* from, int32_t count, DrawItem* to) {
  if (from == nullptr || to == nullptr || count <= 0) return;
  const int32_t* order = SortedPositions(from, count, true);
  for (int32_t k = 0; k < count; ++k) {
    to[k] = from[order[k]];
    to[k].drawFlag = 1;
  }
}

// A handle outside modelList does nothing, and the model's mesh range is clamped to the mesh
// store, so an empty or out-of-range range submits no meshes.
void SubmitModel(int32_t handle, int32_t category, float x, float y, float z, int32_t mode, int32_t angleZ,
                 int32_t angleX, int32_t angleY) {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr || handle < 0 || handle >= static_cast<int32_t>(r->modelList.size())) return;
  const ModelRange range = r->modelList[handle];
  const std::vector<MeshRecord>& store = MeshStore();
  const int32_t first = std::max(range.firstMesh, 0);
  const int32_t end = std::min(range.endMesh, static_cast<int32_t>(store.size()));

  // Character instances go to their own lists, with negated angles and unit scale, not to the draw
  // list.
  if (mode == SUBMIT_CHARACTER_INSTANCE) {
    r->characterPositions.push_back({x, y, z});
    const xm::float3 rotation{static_cast<float>(-angleZ), static_cast<float>(-angleX), static_cast<float>(-angleY)};
    for (int32_t i = first; i < end; ++i)
      r->characterInstances.emplace_back(store[i].vertexBuffer, store[i].indexBuffer, store[i].indexCount,
                                         xm::float3{x, y, z}, rotation, xm::float3{1, 1, 1});
    return;
  }
  // Records anchors and the model's bounds box and advances the serial; nothing is drawn. Boxes
  // past kOccluderCapacity are not kept, though the serial still grows.
  if (mode == SUBMIT_REGISTER_OCCLUDER) {
    if (y > 0.01f) r->raisedAnchors.push_back({x, y, z});
    if (y > -5.01f) r->objectAnchors.push_back({x, y, z});
    r->occluderSerial += 1;
    if (r->occluderBoxCount >= 0 && r->occluderBoxCount < kOccluderCapacity) {
      GetModelBoundsCenter(&r->occluderBoxes[r->occluderBoxCount], handle, {x, y, z, 1});
      r->occluderBoxCount += 1;
    }
    return;
  }
  // Counted before the culling below, so a culled occluder still moves the serial in step with the
  // registrations.
  if (mode == SUBMIT_DRAW_OCCLUDER) r->occluderSerial += 1;

  DrawItem& item = r->stagingItem;
  // Character models turn by the player's facing; the submitted angles are used only for other
  // objects.
  if (IsCharacterModel(handle)) {
    item.isCharacter = 1;
    item.world = xm::RotationY(Radians(r->playerFacing)) * xm::Translation(x, y, z);
    r->snow.snowCharacterYaw = -r->playerFacing * 0.017453292f;
  } else {
    item.isCharacter = 0;
    item.world = ObjectWorld(angleZ, angleX, angleY, x, y, z);
  }
  item.view = OrbitView(r->orbitEye, {r->playerX, kViewTargetHeight, r->playerZ});
  if (category == DRAW_CATEGORY_REFLECTION && EffectsOn()) item.view = r->brick.reflectionViewMatrix;
  item.projection = r->camera.projectionMatrix;
  item.worldViewProjection = item.world * item.view * item.projection;

  // Culling by the model's origin: behind the eye, or well outside the sides of the view.
  const xm::float4 clip = item.worldViewProjection.row(3);
  // Row 3 of the matrix is the model origin (0, 0, 0, 1) in clip space. Example: an origin at x /
  // w = 1.2 is kept and one at 1.4 is culled; w <= 0 lies behind the eye.
  if (clip.w <= 0) return;
  const float cx = clip.x / clip.w, cy = clip.y / clip.w, cz = clip.z / clip.w;
  if (cz < 0 || cx < -1.3f || cx > 1.3f || cy < -1.3f || cy > 1.3f) return;

  item.worldLightViewProjection = item.world * r->lightViewProjection;
  item.shadowTexture = item.worldLightViewProjection * r->shadowBias;
  r->currentView = item.view;
  r->currentProjection = item.projection;
  r->currentWorld = item.world;
  r->currentWorldViewProjection = item.worldViewProjection;
  r->currentShadowTexture = item.shadowTexture;

  item.category = category;
  item.mode = mode;
  item.modelHandle = handle;
  item.position[0] = x;
  item.position[1] = y;
  item.position[2] = z;
  // Each item keeps the serial at its submission, which DrawOpaque maps to an occluder box.
  item.occluderSerial = r->occluderSerial;
  item.alpha = 1.0f;
  item.drawFlag = 1;
  item.angles[0] = static_cast<float>(angleZ);
  item.angles[1] = static_cast<float>(angleX);
  item.angles[2] = static_cast<float>(angleY);
  item.distance = 0;
  // One item per mesh, all sharing the matrices above; meshes past kDrawListCapacity are dropped.
  for (int32_t i = first; i < end && r->mainCount < kDrawListCapacity; ++i) {
    const MeshRecord& m = store[i];
    item.mesh = {m.vertexBuffer, m.indexBuffer, m.vertexCount, m.indexCount, m.textureView, m.colour};
    item.meshIndex = i;
    r->mainList[r->mainCount++] = item;
  }
}

// Restarts the serial with the box count, so each new registration's serial again points at its
// own box.
void ResetOccluders() {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr) return;
  r->occluderBoxCount = 0;
  r->occluderSerial = 0;
  r->raisedAnchors.clear();
  r->objectAnchors.clear();
}

void ClearCharacterInstances() {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr) return;
  r->characterInstances.clear();
  r->characterPositions.clear();
}

void RenderDrawList(int32_t pass) {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr) return;
  // SubmitModel, DrawOpaque and the sort buffers index the lists with these counts; an unknown
  // pass does nothing.
  r->mainCount = std::clamp(r->mainCount, 0, kDrawListCapacity);
  r->seeThroughCount = std::clamp(r->seeThroughCount, 0, kDrawListCapacity);
  switch (pass) {
    case DRAW_PASS_SHADOW_MAP: DrawShadowMap(*r); break;
    case DRAW_PASS_OPAQUE: DrawOpaque(*r); break;
    case DRAW_PASS_SEE_THROUGH: DrawSeeThrough(*r); break;
    default: break;
  }
}
