// The world units' draws of the lists on the recording backend.
#include <gtest/gtest.h>

#include "render/draw_lists.h"
#include "render/frame.h"
#include "render/orbit_camera.h"
#include "render/shader_manager.h"
#include "render/tests/recording_renderer.h"
#include "render/world_hooks.h"
#include "render/worlds/world_item_draw.h"

using namespace gpu;

namespace {

// Fixture on the recording backend. The base SetUp must run first, since r and rec come from it.
// It then adds a three-mesh and a one-mesh model, places the player at (300, 300), sets the camera
// pitch and zoom, and turns effects on, all before ClearScene and UpdateViewAndLight build the
// view and light.
class WorldLists : public RecordingRenderer {
 protected:
  void SetUp() override {
    RecordingRenderer::SetUp();
    threeMeshes = AddModel(3);
    oneMesh = AddModel(1);
    r->playerX = r->playerZ = 300;
    r->cameraPitch = -0.8f;
    r->zoomTarget = r->zoomCurrent = -150;
    RendererRecord().effects = 1;
    ClearScene();
    UpdateViewAndLight();
  }
  // Counts the recorded uploads aimed at b. Tests subtract a count taken before a step, so calls
  // from SetUp or an earlier case drop out.
  size_t UploadsTo(const Buffer* b) const {
    size_t n = 0;
    for (const RecordedCall* c : rec->Of(RecordedCall::Upload)) n += c->target == b;
    return n;
  }
  int threeMeshes = 0, oneMesh = 0;
};

}  // namespace

TEST_F(WorldLists, TheMeshesOfOnePlacedModelShareOneConstantUpload) {
  struct Case {
    int world;
    int effect;
  };
  // World 4 draws with the sky object effect and world 5 with the dark object effect, so each case
  // checks the slot of its own effect.
  for (const Case c : {Case{4, EFFECT_SKY_OBJECT}, Case{5, EFFECT_DARK_OBJECT}}) {
    SCOPED_TRACE(c.world);
    r->stageWorld = c.world;
    BeginMainPass();
    r->mainCount = r->seeThroughCount = 0;
    SubmitModel(threeMeshes, 0, 300, 0, 300, SUBMIT_DRAW, 0, 0, 0);
    SubmitModel(oneMesh, 0, 312, 0, 300, SUBMIT_REGISTER_OCCLUDER, 0, 0, 0);  // registers, draws nothing
    const EffectSlot& slot = g_shaderManager.slots[c.effect];
    // Both baselines are taken after submitting and before RenderDrawList, so only the list walk's
    // own draws and uploads are counted.
    const size_t draws = rec->Of(RecordedCall::Draw).size(), uploads = UploadsTo(slot.constantBuffer);
    RenderDrawList(DRAW_PASS_OPAQUE);
    const auto all = rec->Of(RecordedCall::Draw);
    ASSERT_EQ(all.size() - draws, 3u);  // every mesh once
    for (size_t i = draws; i < all.size(); ++i) {
      EXPECT_EQ(all[i]->shaders[static_cast<int>(Stage::Vertex)], slot.vertexShader);
      EXPECT_EQ(all[i]->draw.kind, DrawArgs::Indexed);
      EXPECT_EQ(all[i]->draw.count, 36u);
    }
    EXPECT_EQ(UploadsTo(slot.constantBuffer) - uploads, 1u);  // the meshes of one placement share it
  }
}

namespace {

// The item's x becomes the translation in its worldViewProjection, so items with equal x count as
// one placement. A drawFlag of 0 hides the item, and mode marks occluder registrations.
DrawItem ListItem(const MeshRecord& mesh, ShaderResourceView* texture, float x, uint8_t character, uint8_t drawFlag = 1,
                  int32_t mode = SUBMIT_DRAW) {
  DrawItem item{};
  item.worldViewProjection = xm::Translation(x, 0, 0);
  item.isCharacter = character;
  item.mode = mode;
  item.mesh = {mesh.vertexBuffer, mesh.indexBuffer, mesh.vertexCount, mesh.indexCount, texture, mesh.colour};
  item.drawFlag = drawFlag;
  return item;
}

}  // namespace

// Two meshes of one placement, a hidden object, an object without indices, an occluder
// registration, a character and a hidden character, walked as each world unit walks them.
TEST_F(WorldLists, OneWalkServesObjectsCharactersAndEffectsByKind) {
  const int unindexed = AddModel(1, nullptr, 0);
  const std::vector<MeshRecord>& store = MeshStore();
  const MeshRecord& first = store[r->modelList[threeMeshes].firstMesh];
  const MeshRecord& second = store[r->modelList[threeMeshes].firstMesh + 1];
  const MeshRecord& plain = store[r->modelList[unindexed].firstMesh];
  const MeshRecord& body = store[r->modelList[oneMesh].firstMesh];
  ShaderResourceView *a = r->shadowMapSRV, *b = r->brick.reflectionView, *own = r->brick.sceneCopyView;
  ASSERT_TRUE(a != nullptr && b != nullptr && own != nullptr);
  // Items 0 and 1 share x = 1 as one placement. Item 2 is hidden, item 3 has no indices, item 4
  // only registers an occluder, and items 5 and 6 are a shown and a hidden character.
  const DrawItem items[] = {ListItem(first, a, 1, 0),
                            ListItem(second, a, 1, 0),
                            ListItem(first, a, 2, 0, 0),
                            ListItem(plain, b, 3, 0),
                            ListItem(first, a, 4, 0, 1, SUBMIT_REGISTER_OCCLUDER),
                            ListItem(body, b, 5, 1),
                            ListItem(body, b, 5, 1, 0)};

  struct Case {
    const char* what;
    bool (*keep)(const DrawItem&);
    uint32_t walk;
    bool byKind;           // an effect per kind of item, applied by the walk
    bool charactersFail;   // the character effect cannot be applied
    size_t draws, writes, begins;
    bool result;
    ShaderResourceView* texture;  // pixel register 0 after the walk
  };
  // Traced for "objects": items 0, 1 and 3 draw (3 draws), and the write runs once for x = 1 and
  // once for x = 3 (2 writes). Item 3's texture b is left bound in pixel register 0.
  const Case cases[] = {
      {"objects", IsWorldObjectItem, kWalkOnChange, false, false, 3, 2, 0, true, b},
      {"objects, own texture", IsWorldObjectItem, kWalkOwnTexture, false, false, 3, 2, 0, true, own},
      {"characters", IsCharacterItem, kWalkEveryItem, false, false, 2, 2, 0, true, b},
      {"by kind", IsDrawnItem, kWalkOnChange, true, false, 4, 3, 2, true, b},  // b again after the second effect
      {"by kind, no character effect", IsDrawnItem, kWalkOnChange, true, true, 3, 2, 2, false, b},
  };
  r->mainCount = 0;
  for (const DrawItem& item : items) r->mainList[r->mainCount++] = item;
  DeviceContext* ctx = r->m_pImmediateContext;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the dark object effect with own in pixel register 0 and an empty
    // recording. The texture check then shows what the walk bound, and kWalkOwnTexture leaves own
    // in place.
    g_shaderManager.BeginEffect(EFFECT_DARK_OBJECT);
    ctx->SetShaderResources(Stage::Pixel, 0, 1, &own);
    rec->calls.clear();
    size_t writes = 0, begins = 0;
    auto write = [&](const DrawItem&) { ++writes; };
    auto begin = [&](const DrawItem& item) {
      ++begins;
      // Refusing the character effect skips that character's draw (4 draws become 3) and makes the
      // walk return false, as the last case expects.
      if (item.isCharacter != 0 && c.charactersFail) return false;
      return BeginItemEffect(item, EFFECT_CRYSTAL_OBJECT, EFFECT_CRYSTAL_CHARACTER) != nullptr;
    };
    const bool result =
        c.byKind ? DrawListItems(*r, c.keep, c.walk, write, begin) : DrawListItems(*r, c.keep, c.walk, write);
    EXPECT_EQ(result, c.result);
    const auto draws = rec->Of(RecordedCall::Draw);
    EXPECT_EQ(draws.size(), c.draws);
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(begins, c.begins);
    EXPECT_EQ(ctx->state().stage(Stage::Pixel).resources[0].get(), c.texture);
    for (const RecordedCall* d : draws)  // the mesh without indices draws its vertices
      EXPECT_EQ(d->draw.kind, d->draw.count == 8 ? DrawArgs::Plain : DrawArgs::Indexed);
  }
}
