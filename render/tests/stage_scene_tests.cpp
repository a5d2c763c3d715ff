// A stage's scene on the recording backend: the model table's handles, the scene build and the
// numbering of occluders between the registration and the passes.
#include <gtest/gtest.h>

#include <memory>

#include "formats/stage_text.h"
#include "game/game_state.h"
#include "game/puzzle/model_table.h"
#include "render/draw_lists.h"
#include "render/frame.h"
#include "render/orbit_camera.h"
#include "render/stage_scene.h"
#include "render/tests/glb_builder.h"
#include "render/tests/recording_renderer.h"
#include "tests/support/temp_folder.h"

namespace {

class StageScene : public RecordingRenderer {
 protected:
  // A walled room around the player at (30, 30) with a block stack, a passable wall, a magnet
  // holding baggage, baggage in flight and a filled goal spot.
  void MakeStage(int world) {
    std::string text = "world " + std::to_string(world) + "\nstart 30 30\n";
    auto layer = [&](const char* name, const std::vector<std::string>& rows) {
      text += std::string(name) + "\n";
      for (int r = 0; r < 26; ++r) text += "|\n";
      for (const std::string& row : rows) text += "|" + std::string(26, '.') + row + "\n";
    };
    layer("floor", {"---------", "---------", "--G--I---", "---------", "---------", "---------", "---------"});
    layer("wall", {"#########", "#...M...#", "#.......#", "#.....P.#", "#.......#", "#.......#", "#########"});
    layer("baggage", {"", "", "..B", "", "", "", ""});
    layer("block1", {"", "", "", "", "...#", "", ""});
    layer("block2", {"", "", "", "", "...#", "", ""});
    std::string error;
    ASSERT_TRUE(ParseStageText(text, game->stage.image, &error)) << error;
    StageImage& s = game->stage.image;
    s.wall[27][31] = 11;     // baggage held by the magnet's neighbour cell
    s.block1[29][32] = 11;   // baggage in flight
    game->stage.anim[29 * kGridSize + 32].blockOffsetX = 3;
    game->stage.goalLayer[28 * kGridSize + 28] = 16;
  }
  void SetUp() override {
    RecordingRenderer::SetUp();
    for (int k = 0; k < kModelTableSize; ++k) AddModel(1);
    r->playerX = 30 * 12;
    r->playerZ = 30 * 12;
  }

  std::unique_ptr<GameState> game{new GameState()};
};

}  // namespace

TEST_F(StageScene, TheMainPassMeetsEveryOccludersOwnBox) {
  MakeStage(2);
  BuildStageScene(*game, 0);
  EXPECT_EQ(r->stageWorld, 2);
  EXPECT_FLOAT_EQ(r->zoomCurrent, -150.0f);
  // The player, then every object of the stage (63 floors, 30 walls, the held, loose and
  // flying baggage and two blocks) as character instances.
  EXPECT_EQ(r->characterPositions.size(), 99u);
  EXPECT_EQ(r->characterPositions[0].x, 360.0f);
  UpdateOrbitCamera();  // a frame starts with the camera at the eased distance

  RegisterStageOccluders(*game);  // as the rules do after the goal spot filled
  ASSERT_GT(r->occluderBoxCount, 20);
  BeginMainPass();
  r->mainCount = r->seeThroughCount = 0;
  SubmitStagePass(*game, StagePass::Main, 0);
  int checked = 0;
  bool counted = false;
  for (int i = 0; i < r->mainCount; ++i) {
    const DrawItem& item = r->mainList[i];
    if (item.mode != SUBMIT_DRAW_OCCLUDER) continue;
    ASSERT_GE(item.occluderSerial, 1);
    ASSERT_LE(item.occluderSerial, r->occluderBoxCount);
    const OccluderBox& box = r->occluderBoxes[item.occluderSerial - 1];
    EXPECT_FLOAT_EQ(box.centre.x, item.position[0]) << i;
    EXPECT_FLOAT_EQ(box.centre.y, item.position[1]) << i;
    EXPECT_FLOAT_EQ(box.centre.z, item.position[2]) << i;
    ++checked;
    counted = counted || (item.position[1] == 19.0f);  // the filled goal spot closes the list
  }
  EXPECT_GT(checked, 20);
  EXPECT_TRUE(counted);
  EXPECT_EQ(r->occluderSerial, r->occluderBoxCount);
  const DrawItem& last = r->mainList[r->mainCount - 1];
  EXPECT_EQ(last.modelHandle, 0);  // the player comes last in the main pass
  EXPECT_FLOAT_EQ(last.position[1], 12.0f);
}

TEST_F(StageScene, PassesDifferInCategoriesAndWhatTheyDraw) {
  MakeStage(0);
  BuildStageScene(*game, 0);
  UpdateOrbitCamera();
  BeginShadowPass();
  r->mainCount = r->seeThroughCount = 0;
  SubmitStagePass(*game, StagePass::Shadow, 0);
  ASSERT_GT(r->mainCount, 0);
  EXPECT_EQ(r->mainList[0].modelHandle, 0);  // the player first in the shadow pass
  for (int i = 0; i < r->mainCount; ++i) {
    EXPECT_EQ(r->mainList[i].category, DRAW_CATEGORY_SHADOW);
    EXPECT_EQ(r->mainList[i].mode, SUBMIT_DRAW);
  }
  const int shadowItems = r->mainCount;

  r->mainCount = 0;
  SubmitStagePass(*game, StagePass::Main, 0);
  int translucent = 0;
  for (int i = 0; i < r->mainCount; ++i) translucent += r->mainList[i].category == DRAW_CATEGORY_TRANSLUCENT;
  EXPECT_EQ(translucent, 1);  // the ice
  EXPECT_EQ(r->mainCount, shadowItems);

  // The reflection pass draws only what stands above the cut (nothing of the ground layer).
  r->brick.reflectionViewMatrix = r->mainList[0].view;
  r->mainCount = 0;
  SubmitStagePass(*game, StagePass::Reflection, 0, 4.0f);
  for (int i = 0; i < r->mainCount; ++i) {
    EXPECT_EQ(r->mainList[i].category, DRAW_CATEGORY_REFLECTION);
    if (r->mainList[i].modelHandle != 0) {
      EXPECT_GT(r->mainList[i].position[1], 4.0f);
    }
  }
}

TEST(ModelTable, EveryEntryKeepsItsHandle) {
  TempExeFolder folder;
  WriteBytes(folder.data() + "_wall1.glb", TriangleGlb());
  WriteBytes(folder.data() + "chara01.glb", TriangleGlb());
  SetSaveDataDefaults(RendererRecord());
  for (int motion : {0, 1}) {
    g_pDXSystem = new dxsystem_dx11();
    gpu::SwapChainDesc sc;
    sc.width = sc.height = 16;
    gpu::DeviceContext* context = nullptr;
    gpu::SwapChain* swapChain = nullptr;
    ASSERT_EQ(gpu::CreateRecordingDeviceAndSwapChain(&sc, &g_pDXSystem->m_pDevice, &context, &swapChain), gpu::S_OK);
    std::vector<bool> results;
    LoadModelTable(motion, [&](int j, bool loaded) {
      EXPECT_EQ(static_cast<int>(g_pDXSystem->modelList.size()), j + 1);
      results.push_back(loaded);
    });
    const std::vector<ModelRange>& models = g_pDXSystem->modelList;
    ASSERT_EQ(models.size(), 171u);
    EXPECT_EQ(models[11].endMesh - models[11].firstMesh, 1) << motion;  // "_wall1.glb"
    EXPECT_EQ(models[1].endMesh - models[1].firstMesh, motion == 1 ? 1 : 0);
    EXPECT_TRUE(results[1]);
    EXPECT_EQ(results[2], motion != 1);  // skipped with motion off, missing with it on
    EXPECT_TRUE(results[34]);            // an empty entry
    EXPECT_FALSE(results[12]);           // missing from the archive
    ReleaseMeshObjects();
    ClearMeshList();
    gpu::SafeRelease(swapChain);
    gpu::SafeRelease(context);
    gpu::SafeRelease(g_pDXSystem->m_pDevice);
    delete g_pDXSystem;
    g_pDXSystem = nullptr;
  }
}
