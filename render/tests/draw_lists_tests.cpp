// Submissions, culling, marking, sorting and the passes' draws on the recording backend.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/draw_lists.h"
#include "render/effect_constants.h"
#include "render/frame.h"
#include "render/orbit_camera.h"
#include "render/shader_manager.h"
#include "render/tests/recording_renderer.h"

using namespace gpu;

namespace {

// Fixture on the recording backend with forty models. The camera sits at yaw 0, pitch -0.8 and
// zoom -150 around a player at (300, 300), so the eye is toward -x of the player and above it. The
// scene is cleared and the view and light are updated before any test submits.
class DrawLists : public RecordingRenderer {
 protected:
  void SetUp() override {
    RecordingRenderer::SetUp();
    // Models 0 to 39: model k has 1 + k % 2 meshes.
    for (int k = 0; k < 40; ++k) AddModel(1 + k % 2);
    for (uint8_t& unit : r->worldUnitDraws) unit = 0;  // the passes' own draws, whatever the worlds built
    r->playerX = 300;
    r->playerZ = 300;
    r->cameraYaw = 0;
    r->cameraPitch = -0.8f;
    r->zoomTarget = r->zoomCurrent = -150;
    ClearScene();
    UpdateViewAndLight();
  }
  // Counts every recorded draw so far, so tests compare the count before and after one
  // RenderDrawList call.
  size_t Draws() const { return rec->Of(RecordedCall::Draw).size(); }
  // Resets only the two lists' counts; occluder boxes, flags and serials stay as they were.
  void Empty() { r->mainCount = r->seeThroughCount = 0; }
};

}  // namespace

TEST_F(DrawLists, AnInvalidHandleDoesNothingInAnyMode) {
  // Tries a negative handle, the first past the forty models and a far one, each in every submit
  // mode. None may add an item, a serial, a box, an instance, a position or an anchor.
  for (int handle : {-1, 40, 1000})
    for (int mode : {SUBMIT_CHARACTER_INSTANCE, SUBMIT_REGISTER_OCCLUDER, SUBMIT_DRAW, SUBMIT_DRAW_OCCLUDER})
      SubmitModel(handle, 0, 300, 12, 300, mode, 0, 0, 0);
  EXPECT_EQ(r->mainCount, 0);
  EXPECT_EQ(r->occluderSerial, 0);
  EXPECT_EQ(r->occluderBoxCount, 0);
  EXPECT_TRUE(r->characterInstances.empty() && r->characterPositions.empty() && r->objectAnchors.empty());
}

TEST_F(DrawLists, MatricesOfTurnedObjectsAreTheProductsOfTheirRotations) {
  const float kPi = 3.1415927f;
  auto rad = [&](int degrees) { return static_cast<float>(degrees) * kPi / 180.0f; };
  const struct {
    int z, x, y;
  } turns[] = {{0, 0, 0}, {90, 0, 0}, {0, 45, 0}, {0, 0, -30}, {10, 20, 30}, {370, -725, 1000}, {0, 180, 7}};
  for (const auto& t : turns) {
    Empty();
    SubmitModel(12, 0, 300, 12, 300, SUBMIT_DRAW, t.z, t.x, t.y);
    ASSERT_EQ(r->mainCount, 1);
    const DrawItem& item = r->mainList[0];
    // Row-vector order: the Z turn applies first, then X, then Y, then the translation. The angles
    // are degrees converted with this kPi, and the comparisons are exact, so the submission must
    // build the matrix the same way, including for angles past 360 and negative ones.
    const xm::float4x4 world = xm::RotationY(rad(t.y)) * xm::RotationX(rad(t.x)) * xm::RotationZ(rad(t.z)) *
                               xm::Translation(300, 12, 300);
    // The view looks from orbitEye at the player's ground position 0.01 above height 12, whatever
    // height the model has.
    const xm::float3 eye = r->orbitEye, target{r->playerX, 12.01f, r->playerZ};
    const xm::float4x4 view = xm::LookToLH(eye, target - eye, {0, 1, 0});
    const xm::float4x4 wvp = world * view * r->camera.projectionMatrix;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(item.world.m[i][j], world.m[i][j]) << t.z << " " << t.x << " " << t.y;
        EXPECT_EQ(item.view.m[i][j], view.m[i][j]);
        EXPECT_EQ(item.worldViewProjection.m[i][j], wvp.m[i][j]) << t.z << " " << t.x << " " << t.y;
      }
  }
}

TEST_F(DrawLists, CullingByTheModelsOrigin) {
  // Model 12 has one mesh and model 13 two, so these first two submissions give 1 and then 3
  // items.
  SubmitModel(12, 0, 300, 12, 300, SUBMIT_DRAW, 0, 0, 0);  // at the player: one item per mesh
  EXPECT_EQ(r->mainCount, 1);
  SubmitModel(13, 0, 300, 12, 300, SUBMIT_DRAW, 0, 0, 0);
  EXPECT_EQ(r->mainCount, 3);
  // With the eye at about (195.5, 107.6, 300), the step from the eye to the player is (104.5,
  // -95.6). This point is 9.9 times that step from the eye, so it lies on the line of sight.
  SubmitModel(12, 0, 1228, -837, 300, SUBMIT_DRAW, 0, 0, 0);  // straight ahead beyond the far plane: kept
  EXPECT_EQ(r->mainCount, 4);
  // x 50 is on the far side of the eye from the player, while the view looks toward +x.
  SubmitModel(12, 0, 50, 12, 300, SUBMIT_DRAW, 0, 0, 0);  // behind the eye
  SubmitModel(12, 0, 300, 12, 700, SUBMIT_DRAW, 0, 0, 0);  // far to the side
  EXPECT_EQ(r->mainCount, 4);
  SubmitModel(12, 0, 50, 12, 300, SUBMIT_DRAW_OCCLUDER, 0, 0, 0);  // dropped, still counted
  SubmitModel(12, 0, 300, 12, 300, SUBMIT_DRAW_OCCLUDER, 0, 0, 0);
  EXPECT_EQ(r->mainCount, 5);
  // The dropped occluder still advanced the serial, so the kept one records 2, not 1.
  EXPECT_EQ(r->mainList[4].occluderSerial, 2);
  // Model 13's two meshes sit next to each other as items 1 and 2.
  EXPECT_EQ(r->mainList[1].meshIndex + 1, r->mainList[2].meshIndex);  // meshes in order
}

TEST_F(DrawLists, WorldMatricesOfObjectsAndCharacters) {
  // A turn of 90 degrees about Y takes local +x to -z, so (1, 0, 0) lands at (300, 12, 299).
  SubmitModel(12, 0, 300, 12, 300, SUBMIT_DRAW, 0, 0, 90);  // about Y by 90 degrees
  const xm::float3 p = xm::TransformPoint({1, 0, 0}, r->mainList[0].world);
  EXPECT_NEAR(p.x, 300, 1e-4);
  EXPECT_NEAR(p.z, 299, 1e-4);
  r->playerFacing = 180;
  // Category 1 marks a character. Its matrix takes the 180 degrees of playerFacing, so local +z
  // lands at z 299, and snowCharacterYaw holds that facing as -pi radians.
  SubmitModel(0, 1, 300, 12, 300, SUBMIT_DRAW, 0, 90, 0);  // a character: angles ignored, faces playerFacing
  const DrawItem& c = r->mainList[1];
  EXPECT_EQ(c.isCharacter, 1);
  const xm::float3 q = xm::TransformPoint({0, 0, 1}, c.world);
  EXPECT_NEAR(q.z, 299, 1e-4);
  EXPECT_NEAR(q.y, 12, 1e-4);
  EXPECT_NEAR(r->snow.snowCharacterYaw, -3.1415927f, 1e-5);
  EXPECT_EQ(c.angles[1], 90.0f);
}

TEST_F(DrawLists, RegistrationsAnchorsAndCharacters) {
  // Registration only records: boxes, serials and anchors, with no draw item. The three heights
  // split into one raised anchor and two object anchors.
  SubmitModel(12, 0, 300, 12, 300, SUBMIT_REGISTER_OCCLUDER, 0, 0, 0);
  SubmitModel(12, 0, 300, -1, 300, SUBMIT_REGISTER_OCCLUDER, 0, 0, 0);
  SubmitModel(12, 0, 300, -12, 300, SUBMIT_REGISTER_OCCLUDER, 0, 0, 0);
  EXPECT_EQ(r->raisedAnchors.size(), 1u);
  EXPECT_EQ(r->objectAnchors.size(), 2u);
  EXPECT_EQ(r->occluderBoxCount, 3);
  EXPECT_EQ(r->occluderSerial, 3);
  EXPECT_FLOAT_EQ(r->occluderBoxes[1].centre.y, -1.0f);
  // Box 1 is model 12's bounds, half-width 1 in x, centred at the submitted position with y -1.
  EXPECT_FLOAT_EQ(r->occluderBoxes[1].halfExtents.x, 1.0f);
  EXPECT_EQ(r->mainCount, 0);

  // Model 13 gives one instance per mesh but one character position. Each instance keeps its
  // mesh's index count, and the instance's world matrix has the translation in its fourth row.
  SubmitModel(13, 1, 24, 12, 36, SUBMIT_CHARACTER_INSTANCE, 0, 0, 0);
  ASSERT_EQ(r->characterInstances.size(), 2u);  // one per mesh
  EXPECT_EQ(r->characterPositions.size(), 1u);
  EXPECT_EQ(r->characterInstances[1].indexCount, 36u);
  EXPECT_FLOAT_EQ(r->characterInstances[0].world.m[3][2], 36.0f);

  // Both resets are needed: ResetOccluders clears the box count, the serial and both anchor lists,
  // and ClearCharacterInstances clears the instances.
  ResetOccluders();
  ClearCharacterInstances();
  EXPECT_EQ(r->occluderBoxCount + r->occluderSerial, 0);
  EXPECT_TRUE(r->raisedAnchors.empty() && r->objectAnchors.empty() && r->characterInstances.empty());
}

TEST_F(DrawLists, TheListsAndTheBoxTableAreNotOverrun) {
  // The box table stops at kOccluderCapacity while the serial keeps counting, so the last five
  // serials have no box.
  for (int i = 0; i < kOccluderCapacity + 5; ++i) SubmitModel(12, 0, 300, 12, 300, SUBMIT_REGISTER_OCCLUDER, 0, 0, 0);
  EXPECT_EQ(r->occluderBoxCount, kOccluderCapacity);
  EXPECT_EQ(r->occluderSerial, kOccluderCapacity + 5);
  // Each model 13 submission adds two items, so these submissions would make six more items than
  // the list holds; the list stops at its capacity.
  for (int i = 0; i < kDrawListCapacity / 2 + 3; ++i) SubmitModel(13, 0, 300, 12, 300, SUBMIT_DRAW, 0, 0, 0);
  EXPECT_EQ(r->mainCount, kDrawListCapacity);
}

// Objects of the order compare in the order they were made, wherever they lie in memory (their
// addresses differ from run to run, and the frame would with them): made right after as many
// were freed, the later ones take the lower addresses.
TEST_F(DrawLists, CharactersLastEqualObjectsTogetherInSubmissionOrder) {
  // Makes n objects, frees them all and makes n again. The returned vector holds the second batch,
  // where index k was made k-th.
  auto madeAfterFreed = [](int n, const auto& make) {
    std::vector<decltype(make())> made;
    for (int i = 0; i < n; ++i) made.push_back(make());
    for (auto& o : made) SafeRelease(o);
    for (auto& o : made) o = make();
    return made;
  };
  auto views = madeAfterFreed(3, [this] {
    const uint32_t texel = 0;
    Texture2DDesc d;
    d.width = d.height = 1;
    d.format = Format::R8G8B8A8_UNORM;
    d.bindFlags = BIND_SHADER_RESOURCE;
    const SubresourceData init{&texel, 4, 4};
    Texture2D* t = nullptr;
    ShaderResourceView* v = nullptr;
    if (!Failed(r->m_pDevice->CreateTexture2D(&d, &init, &t))) r->m_pDevice->CreateShaderResourceView(t, nullptr, &v);
    SafeRelease(t);
    return v;
  });
  auto buffers = madeAfterFreed(4, [this] { return devobj::MakeBuffer(r->m_pDevice, nullptr, 16, BIND_VERTEX_BUFFER); });
  for (ShaderResourceView* v : views) ASSERT_NE(v, nullptr);
  for (Buffer* b : buffers) ASSERT_NE(b, nullptr);
  auto view = [&](int k) { return views[k]; };
  auto buffer = [&](int k) { return buffers[k]; };
  std::vector<DrawItem> items(6);
  const struct {
    int character, view, buffer;
  } keys[6] = {{1, 0, 0}, {0, 2, 1}, {0, 1, 1}, {0, 2, 0}, {0, 1, 1}, {0, 0, 3}};
  for (int i = 0; i < 6; ++i) {
    items[i].isCharacter = static_cast<uint8_t>(keys[i].character);
    items[i].mesh.textureView = view(keys[i].view);
    items[i].mesh.vertexBuffer = buffer(keys[i].buffer);
    items[i].meshIndex = i;
  }
  SortDrawOrder(items.data(), 6);
  std::vector<int> order;
  for (const DrawItem& d : items) order.push_back(d.meshIndex);
  EXPECT_EQ(order, (std::vector<int>{5, 2, 4, 3, 1, 0}));

  // See-through: in draw order; among equal objects most indices first, then the farthest, then
  // list order.
  const struct {
    int view;
    uint32_t indices;
    float distance;
  } st[6] = {{1, 36, 10}, {1, 72, 5}, {1, 36, 30}, {0, 12, 1}, {1, 72, 5}, {1, 12, 99}};
  std::vector<DrawItem> copied(6);
  for (int i = 0; i < 6; ++i) {
    items[i] = DrawItem{};
    items[i].mesh.textureView = view(st[i].view);
    items[i].mesh.indexCount = st[i].indices;
    items[i].distance = st[i].distance;
    items[i].meshIndex = i;
    // Each flag starts at 0; each copy must come out with drawFlag 1.
    items[i].drawFlag = 0;
  }
  CopySeeThroughInDrawOrder(items.data(), 6, copied.data());
  order.clear();
  for (const DrawItem& d : copied) {
    order.push_back(d.meshIndex);
    EXPECT_EQ(d.drawFlag, 1);
  }
  EXPECT_EQ(order, (std::vector<int>{3, 1, 4, 2, 0, 5}));
  for (auto& v : views) SafeRelease(v);
  for (auto& b : buffers) SafeRelease(b);
}

TEST_F(DrawLists, TheOpaquePassMovesHidersAndSeeThroughObjects) {
  // Two registered boxes: the first hides the player. Flags beyond them are stale.
  r->occluderBoxCount = 2;
  r->occluderHidesPlayer[0] = 1;
  r->occluderHidesPlayer[1] = 0;
  r->occluderHidesPlayer[2] = 1;
  BeginMainPass();
  Empty();
  SubmitModel(20, 0, 300, 0, 300, SUBMIT_DRAW, 0, 0, 0);           // serial 0: reads box 0, but a plain draw
  SubmitModel(12, 0, 300, 12, 300, SUBMIT_DRAW_OCCLUDER, 0, 0, 0);  // serial 1: hides the player
  SubmitModel(14, 0, 300, 12, 300, SUBMIT_DRAW, 0, 0, 0);           // after it, a plain draw: stays
  SubmitModel(16, 0, 300, 24, 300, SUBMIT_DRAW_OCCLUDER, 0, 0, 0);  // serial 2: does not hide
  SubmitModel(18, 0, 300, 36, 300, SUBMIT_DRAW_OCCLUDER, 0, 0, 0);  // serial 3: no box, hides nothing
  SubmitModel(22, DRAW_CATEGORY_TRANSLUCENT, 300, 0, 300, SUBMIT_DRAW, 0, 0, 0);
  // The reflection-category item is given the main view, so all seven submissions survive culling.
  r->brick.reflectionViewMatrix = r->mainList[0].view;
  SubmitModel(24, DRAW_CATEGORY_REFLECTION, 300, 12, 300, SUBMIT_DRAW_OCCLUDER, 0, 0, 0);  // serial 4
  ASSERT_EQ(r->mainCount, 7);
  const size_t before = Draws();
  RenderDrawList(DRAW_PASS_OPAQUE);
  ASSERT_EQ(r->seeThroughCount, 2);
  int moved = 0;
  for (int i = 0; i < r->mainCount; ++i)
    if (r->mainList[i].drawFlag == 0) ++moved;
  EXPECT_EQ(moved, 2);
  // Seven one-mesh items minus the two moved to the see-through list leave five draws.
  EXPECT_EQ(Draws() - before, 5u);  // the fallback skips what moved
  const DrawItem* hider = nullptr;
  const DrawItem* glass = nullptr;
  for (int i = 0; i < 2; ++i) (r->seeThroughList[i].modelHandle == 12 ? hider : glass) = &r->seeThroughList[i];
  ASSERT_NE(hider, nullptr);
  ASSERT_NE(glass, nullptr);
  EXPECT_FLOAT_EQ(hider->alpha, 0.2f);
  EXPECT_FLOAT_EQ(glass->alpha, 0.7f);
  EXPECT_EQ(glass->modelHandle, 22);
  EXPECT_NEAR(hider->distance, 12.01f, 1e-4);  // from (playerX, 24.01, playerZ)

  // The see-through pass draws them blended, without depth writes, every item bound afresh.
  const size_t opaqueDraws = Draws();
  RenderDrawList(DRAW_PASS_SEE_THROUGH);
  // The see-through pass leaves the main list holding its two items, and the last constants
  // uploaded carry the alpha of mainList[1], the last one drawn.
  EXPECT_EQ(r->mainCount, 2);
  EXPECT_EQ(Draws() - opaqueDraws, 2u);
  const PipelineState& s = r->m_pImmediateContext->state();
  EXPECT_EQ(s.blendState.get(), r->snowfall.snowAlphaBlendState);
  EXPECT_EQ(s.depthStencilState.get(), r->depthTestOnlyState);
  EXPECT_EQ(s.stage(Stage::Pixel).resources[1].get(), r->shadowMapSRV);
  cbShadowConstants last;
  std::memcpy(&last, g_pPerFrameBuffer_DX11ShadowRender->contents().data(), sizeof last);
  EXPECT_FLOAT_EQ(last.g_Alpha, r->mainList[1].alpha);
  EXPECT_FLOAT_EQ(last.g_ShadowStrength, 0.9f);
  EXPECT_FLOAT_EQ(last.g_LightFlashIntensity, 0.0f);
}

// With nothing see-through, the pass draws nothing and leaves the blend state bound by the opaque
// pass. Pass 7 is also a no-op.
TEST_F(DrawLists, AnEmptySeeThroughListLeavesTheStates) {
  BeginMainPass();
  Empty();
  SubmitModel(12, 0, 300, 12, 300, SUBMIT_DRAW, 0, 0, 0);
  RenderDrawList(DRAW_PASS_OPAQUE);
  const size_t draws = Draws();
  BlendState* blend = r->m_pImmediateContext->state().blendState.get();
  RenderDrawList(DRAW_PASS_SEE_THROUGH);
  EXPECT_EQ(Draws(), draws);
  EXPECT_EQ(r->m_pImmediateContext->state().blendState.get(), blend);
  RenderDrawList(7);  // no such pass
  EXPECT_EQ(Draws(), draws);
}

TEST_F(DrawLists, TheShadowPassWritesItsConstantsOnlyWhenTheyChange) {
  BeginShadowPass();
  Empty();
  // Two meshes, twice at one place: one world-view-projection for all four draws.
  SubmitModel(13, DRAW_CATEGORY_SHADOW, 300, 12, 300, SUBMIT_DRAW, 0, 0, 0);
  SubmitModel(13, DRAW_CATEGORY_SHADOW, 300, 12, 300, SUBMIT_DRAW, 0, 0, 0);
  auto uploads = [&] {
    size_t n = 0;
    for (const RecordedCall* c : rec->Of(RecordedCall::Upload)) n += c->target == g_pPerFrameBuffer_DX11ShadowCreate;
    return n;
  };
  const size_t draws = Draws(), before = uploads();
  RenderDrawList(DRAW_PASS_SHADOW_MAP);
  EXPECT_EQ(Draws() - draws, 4u);
  EXPECT_EQ(uploads() - before, 1u);
  const RecordedCall* last = rec->Of(RecordedCall::Draw).back();
  EXPECT_EQ(last->shaders[static_cast<int>(Stage::Pixel)], nullptr);  // depth only
  EXPECT_EQ(last->draw.kind, DrawArgs::Indexed);
  EXPECT_EQ(last->draw.count, 36u);
  cbShadowConstants block;
  std::memcpy(&block, g_pPerFrameBuffer_DX11ShadowCreate->contents().data(), sizeof block);
  EXPECT_FLOAT_EQ(block.g_ShadowBias, 0.005f);
  EXPECT_FLOAT_EQ(block.g_Alpha, 1.0f);
  EXPECT_EQ(block.g_mWorld.m[0][0], 0.0f);  // not written in this pass
}

TEST_F(DrawLists, PassBracketsAndTheScreenQuads) {
  // Each pass bracket resets occluderSerial to 0, so the serials of one pass line up with the
  // boxes registered from 0.
  r->occluderSerial = 5;
  BeginShadowPass();
  EXPECT_EQ(r->occluderSerial, 0);
  EXPECT_EQ(r->m_pImmediateContext->state().depthStencil.get(), r->shadowMapDSV);
  r->occluderSerial = 5;
  r->darkFlashIntensity = 0.5f;
  BeginMainPass();
  EXPECT_EQ(r->occluderSerial, 0);
  EXPECT_EQ(r->darkFlashIntensity, 0.0f);  // not the Dark Zone
  const PipelineState& s = r->m_pImmediateContext->state();
  EXPECT_EQ(s.renderTargets[0].get(), r->backBufferRTV);
  EXPECT_EQ(s.stage(Stage::Pixel).samplers[1].get(), r->shadowComparisonSampler);
  EXPECT_EQ(s.rasterizerState->desc().cullMode, CullMode::None);

  const size_t draws = Draws();
  // A six-vertex quad with the quad vertex shader and no depth target. It blends with One as the
  // source factor onto the back buffer.
  DrawFullscreenComposite(r->backBufferSRV, nullptr);
  ASSERT_EQ(Draws(), draws + 1);
  const RecordedCall* quad = rec->Of(RecordedCall::Draw).back();
  EXPECT_EQ(quad->shaders[static_cast<int>(Stage::Vertex)], g_pQuadVertexShader);
  EXPECT_EQ(quad->draw.count, 6u);
  EXPECT_EQ(s.depthStencil.get(), nullptr);
  EXPECT_EQ(s.renderTargets[0].get(), r->backBufferRTV);
  EXPECT_TRUE(s.blendState->desc().renderTarget[0].blendEnable);
  EXPECT_EQ(s.blendState->desc().renderTarget[0].srcBlend, Blend::One);  // premultiplied
}

TEST_F(DrawLists, PassBracketsAndScreenQuadsMakeTheirObjectsOnce) {
  // One whole frame of brackets and quads. After the first frame, two more must create no device
  // object and keep the same shadow comparison sampler.
  auto frame = [] {
    BeginShadowPass();
    BeginMainPass();
    DrawBackdrop(10);
    DrawFullscreenComposite(g_pDXSystem->backBufferSRV, nullptr);
    BeginScene2();
  };
  frame();
  SamplerState* shadowSampler = r->shadowComparisonSampler;
  const uint64_t made = r->m_pDevice->createdObjects();
  frame();
  frame();
  EXPECT_EQ(r->m_pDevice->createdObjects(), made);
  EXPECT_EQ(r->shadowComparisonSampler, shadowSampler);
  // The quad's matrix follows the camera at each draw.
  r->camera.viewMatrix.m[3][2] += 100;
  DrawBackdrop(10);
  const xm::float4x4 expected = xm::Transpose(ScreenQuadMatrix(*r, 900));
  EXPECT_EQ(std::memcmp(r->screenQuad.matrix->contents().data(), &expected, sizeof expected), 0);

  // The sampler follows the record's anisotropy: made again (one object) only when it changes.
  struct Case {
    int32_t anisotropy;
    Filter filter;
    uint32_t maxAnisotropy;
  } cases[] = {{3, Filter::ANISOTROPIC, 8}, {3, Filter::ANISOTROPIC, 8}, {0, Filter::MIN_MAG_MIP_LINEAR, 1},
               {4, Filter::ANISOTROPIC, 16}};
  // Starts from the record's current index. An unchanged index makes no object and any change
  // makes exactly one. Index 3 gives 8 and 4 gives 16, while index 0 gives linear filtering with
  // maxAnisotropy 1.
  int32_t before = RendererRecord().anisotropyIndex;
  for (const Case& c : cases) {
    const uint64_t objects = r->m_pDevice->createdObjects();
    RendererRecord().anisotropyIndex = c.anisotropy;
    DrawBackdrop(10);
    EXPECT_EQ(r->m_pDevice->createdObjects() - objects, c.anisotropy == before ? 0u : 1u) << c.anisotropy;
    const SamplerState* bound = r->m_pImmediateContext->state().stage(Stage::Pixel).samplers[0].get();
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->desc().filter, c.filter) << c.anisotropy;
    EXPECT_EQ(bound->desc().maxAnisotropy, c.maxAnisotropy) << c.anisotropy;
    before = c.anisotropy;
  }
}

// Where the renderer draws without anisotropic filtering (a software rasteriser), no sampler that
// follows the record filters anisotropically, whatever the record says: the effects' and the quad's.
TEST_F(DrawLists, WithoutAnisotropicFilteringEveryIndexGivesTrilinearSamplers) {
  r->anisotropicFiltering = false;
  for (int32_t index : {4, 1, 0, 3, 5, 2}) {
    SCOPED_TRACE(index);
    RendererRecord().anisotropyIndex = index;
    // Reloads the shaders so the effect slots remake their samplers under each index. Then every
    // non-null sampler, the quad's and each slot's two, is checked.
    ASSERT_TRUE(ShaderLoad());
    DrawBackdrop(10);
    std::vector<const SamplerState*> samplers = {r->m_pImmediateContext->state().stage(Stage::Pixel).samplers[0].get()};
    for (const EffectSlot& slot : g_shaderManager.slots) samplers.insert(samplers.end(), {slot.sampler0, slot.sampler1});
    ASSERT_NE(samplers[0], nullptr);
    ASSERT_NE(g_shaderManager.slots[EFFECT_BRICK_WATER].sampler0, nullptr);
    for (const SamplerState* s : samplers) {
      if (s == nullptr) continue;
      EXPECT_EQ(static_cast<uint32_t>(s->desc().filter) & 0x40u, 0u);
      EXPECT_LE(s->desc().maxAnisotropy, 1u);
    }
    EXPECT_EQ(g_shaderManager.slots[EFFECT_BRICK_WATER].sampler0->desc().filter, Filter::MIN_MAG_MIP_LINEAR);
  }
  r->anisotropicFiltering = true;
  // The record still holds index 2 from the loop, which gives the brick water sampler a
  // maxAnisotropy of 4 once filtering is back on.
  ASSERT_TRUE(ShaderLoad());
  EXPECT_EQ(g_shaderManager.slots[EFFECT_BRICK_WATER].sampler0->desc().maxAnisotropy, 4u);
}

TEST_F(DrawLists, AWorldUnitThatDrawsItselfTakesTheLists) {
  // The Sky unit draws its lists with its own effect, and an ordinary object that hides the
  // player goes to neither pass. With effects off the fallback draws and keeps it.
  r->stageWorld = 4;
  // stageWorld 4 with its worldUnitDraws entry set makes that world's unit draw the lists.
  r->worldUnitDraws[4] = 1;
  r->occluderBoxCount = 1;
  r->occluderHidesPlayer[0] = 1;
  for (int effects : {1, 0}) {
    RendererRecord().effects = effects;
    BeginMainPass();
    Empty();
    SubmitModel(12, 0, 300, 12, 300, SUBMIT_DRAW_OCCLUDER, 0, 0, 0);
    SubmitModel(14, DRAW_CATEGORY_TRANSLUCENT, 300, 0, 300, SUBMIT_DRAW, 0, 0, 0);
    SubmitModel(16, 0, 300, 0, 300, SUBMIT_DRAW, 0, 0, 0);
    const size_t draws = Draws();
    RenderDrawList(DRAW_PASS_OPAQUE);
    // In both settings only the plain object is drawn here. With effects on, the draw uses the Sky
    // effect's vertex shader, and the see-through list keeps only the translucent item.
    ASSERT_EQ(Draws() - draws, 1u) << effects;  // the plain object
    const bool sky = rec->Of(RecordedCall::Draw).back()->shaders[0] == g_shaderManager.slots[EFFECT_SKY_OBJECT].vertexShader;
    EXPECT_EQ(sky, effects != 0);
    EXPECT_EQ(r->seeThroughCount, effects != 0 ? 1 : 2) << effects;
  }
}
