// The world units' draws of the lists on the recording backend.
#include <gtest/gtest.h>

#include "render/draw_lists.h"
#include "render/frame.h"
#include "render/orbit_camera.h"
#include "render/shader_manager.h"
#include "render/tests/recording_renderer.h"
#include "render/world_hooks.h"

using namespace gpu;

namespace {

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
  for (const Case c : {Case{4, EFFECT_SKY_OBJECT}, Case{5, EFFECT_DARK_OBJECT}}) {
    SCOPED_TRACE(c.world);
    r->stageWorld = c.world;
    BeginMainPass();
    r->mainCount = r->seeThroughCount = 0;
    SubmitModel(threeMeshes, 0, 300, 0, 300, SUBMIT_DRAW, 0, 0, 0);
    SubmitModel(oneMesh, 0, 312, 0, 300, SUBMIT_REGISTER_OCCLUDER, 0, 0, 0);  // registers, draws nothing
    const EffectSlot& slot = g_shaderManager.slots[c.effect];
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
