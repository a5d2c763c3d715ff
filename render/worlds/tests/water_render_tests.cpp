// The water worlds on the recording backend: shared resources, ground mask, reflection target
// and scene copy, the set-up's texture loads, and what the draws bind and upload.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include "archive/archive_writer.h"
#include "formats/stage_file.h"
#include "platform/sys/debug_output.h"
#include "render/draw_lists.h"
#include "render/effect_constants.h"
#include "render/shader_manager.h"
#include "render/frame.h"
#include "render/orbit_camera.h"
#include "render/tests/recording_renderer.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "tests/support/temp_folder.h"

using namespace gpu;

namespace {

// Fixture for these tests, built on the recording renderer: each test starts from a zeroed stage,
// a fixed set of model handles, a player at (300, 300) and an empty draw list with current view
// and light matrices.
class WaterWorlds : public RecordingRenderer {
 protected:
  // Order matters: the eleven one-mesh models are added before the object, so the object's handle
  // comes after all the character handles, and ClearScene runs before UpdateViewAndLight so no
  // earlier submission remains.
  void SetUp() override {
    RecordingRenderer::SetUp();
    // Zeroes every floor and wall code, so a test only sets the cells it needs.
    std::memset(stage.get(), 0, sizeof(StageImage));
    for (int k = 0; k <= 10; ++k) AddModel(1);  // handles 0 to 10 are characters
    object = AddModel(2);                        // an object of two meshes
    r->playerX = r->playerZ = 300;
    r->cameraPitch = -0.8f;
    r->zoomTarget = r->zoomCurrent = -150;
    ClearScene();
    UpdateViewAndLight();
  }
  // Counts recorded calls of one kind aimed at one object; the bool adds 1 per match, which
  // separates uploads or copies to a given resource from all the others.
  size_t CallsOn(RecordedCall::Kind kind, const Object* target) const {
    size_t n = 0;
    for (const RecordedCall* c : rec->Of(kind)) n += c->target == target;
    return n;
  }
  int object = 0;
  std::unique_ptr<StageImage> stage = std::make_unique<StageImage>();
};

TEST_F(WaterWorlds, SharedResourcesFollowTheBackBuffer) {
  const BrickBlock& b = r->brick;
  // Both shared targets must be readable by shaders and writable as targets, and must use the back
  // buffer's format.
  for (const Texture2D* t : {b.reflectionTexture, b.sceneCopyTexture}) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 64u);
    EXPECT_EQ(t->height(), 36u);
    EXPECT_EQ(t->format(), r->backBufferTexture->format());
    EXPECT_EQ(t->bindFlags(), static_cast<uint32_t>(BIND_RENDER_TARGET | BIND_SHADER_RESOURCE));
  }
  EXPECT_NE(b.reflectionTarget, nullptr);
  EXPECT_NE(b.sceneCopyView, nullptr);
  // 15000 indices is 50 by 50 quads of 6 indices each; the vertex buffer holds 51 by 51 = 2601
  // vertices of 32 bytes, 83232 bytes in all.
  EXPECT_EQ(b.waterGridIndexCount, 15000);
  EXPECT_EQ(b.waterGridVertexBuffer->width(), 51u * 51u * 32u);
  EXPECT_NE(b.alphaBlendState, nullptr);
  EXPECT_NE(b.depthReadOnlyState, nullptr);
  EXPECT_EQ(b.groundMaskView, nullptr);  // made per stage
  EXPECT_EQ(r->worldUnitDraws[0], 1);
}

TEST_F(WaterWorlds, GroundMaskIsReplacedPerStage) {
  stage->floor[3][4] = 1;
  ASSERT_TRUE(UpdateGroundMaskTexture(*r, *stage));
  const Texture2D* mask = r->brick.groundMaskTexture;
  // One R8 texel per stage cell, 60 across.
  EXPECT_EQ(mask->width(), 60u);
  EXPECT_EQ(mask->format(), Format::R8_UNORM);
  // The live object count stays the same after a second update, so the previous texture and its
  // view were released before being replaced.
  const int live = r->m_pDevice->liveObjects();
  ASSERT_TRUE(UpdateGroundMaskTexture(*r, *stage));
  EXPECT_EQ(r->m_pDevice->liveObjects(), live);  // the old mask went
  ReleaseGroundMaskTexture(*r);
  EXPECT_EQ(r->brick.groundMaskView, nullptr);
  // When texture creation fails, the update returns false and leaves no view behind, not a stale
  // one.
  rec->failTextures = true;
  EXPECT_FALSE(UpdateGroundMaskTexture(*r, *stage));
  EXPECT_EQ(r->brick.groundMaskView, nullptr);
}

TEST_F(WaterWorlds, ReflectionTargetClearsToTheWorldsColour) {
  const struct {
    int world;
    bool bound;
    float red, blue;
  } cases[] = {{0, true, 0.4f, 0.4f}, {3, true, 0.1f, 0.45f}, {6, true, 0.6f, 0.6f}, {1, false, 0, 0}, {7, false, 0, 0}};
  for (const auto& c : cases) {
    rec->calls.clear();
    EXPECT_EQ(BeginReflectionTarget(*r, c.world), c.bound) << c.world;
    const auto clears = rec->Of(RecordedCall::ClearTarget);
    if (!c.bound) {
      EXPECT_TRUE(clears.empty());
      continue;
    }
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0]->target, r->brick.reflectionTarget);
    EXPECT_FLOAT_EQ(clears[0]->values[0], c.red);
    EXPECT_FLOAT_EQ(clears[0]->values[2], c.blue);
    EXPECT_EQ(r->m_pImmediateContext->state().renderTargets[0].get(), r->brick.reflectionTarget);
    // The reflection pass keeps the main depth buffer alongside its own colour target.
    EXPECT_EQ(r->m_pImmediateContext->state().depthStencil.get(), r->mainDSV);
  }
  rec->calls.clear();
  CopySceneForWater(*r);
  EXPECT_EQ(CallsOn(RecordedCall::Copy, r->brick.sceneCopyTexture), 1u);
}

TEST_F(WaterWorlds, BrickObjectsUploadOncePerPlacementAndCharactersApart) {
  // The occluder registration draws nothing; the two draw submissions at different x are two
  // placements, and handle 0 is a character.
  SubmitModel(object, 0, 300, 12, 300, SUBMIT_REGISTER_OCCLUDER, 0, 0, 0);
  SubmitModel(object, 0, 300, 12, 300, SUBMIT_DRAW, 0, 0, 0);
  SubmitModel(object, 0, 312, 12, 300, SUBMIT_DRAW, 0, 0, 0);
  SubmitModel(0, 0, 300, 12, 300, SUBMIT_DRAW, 0, 0, 0);
  rec->calls.clear();
  BrickDrawObjects(*r);
  EXPECT_EQ(rec->Of(RecordedCall::Draw).size(), 4u);  // two meshes twice; not the character
  // The two-mesh object at two placements gives four draws but only two constant uploads, one per
  // placement rather than one per mesh.
  EXPECT_EQ(CallsOn(RecordedCall::Upload, r->brick.brickConstants), 2u);
  for (const RecordedCall* d : rec->Of(RecordedCall::Draw)) EXPECT_EQ(d->topology, Topology::PatchList3);
  rec->calls.clear();
  BrickDrawCharacters(*r);
  ASSERT_EQ(rec->Of(RecordedCall::Draw).size(), 1u);
  EXPECT_EQ(rec->Of(RecordedCall::Draw)[0]->topology, Topology::TriangleList);
  // Drawing the one character records one anchor; drops later spawn under these anchors.
  EXPECT_EQ(r->raisedAnchors.size(), 1u);
}

// The objects' constants: the animation clock as Time (the water clock is the surface's), and the
// worlds' tessellation factors, lowered only by the renderer's software-rasteriser cap.
TEST_F(WaterWorlds, ObjectConstantsTakeTheClockAndTheCappedFactors) {
  SubmitModel(object, 0, 300, 12, 300, SUBMIT_DRAW, 0, 0, 0);
  // brickTime is set to a different value so the check can show that Time comes from animClock.
  r->brick.animClock = 7.5f;
  r->brick.brickTime = 2.0f;
  const struct {
    float cap, brick, ruins;
  } cases[] = {{kHardwareTessellationCap, 32, 3}, {kSoftwareTessellationCap, 6, 3}, {2, 2, 2}};
  for (const auto& c : cases) {
    r->tessellationCap = c.cap;
    BrickDrawObjects(*r);
    CBufferBrick brick;
    std::memcpy(&brick, r->brick.brickConstants->contents().data(), sizeof brick);
    EXPECT_EQ(brick.Time, 7.5f);
    EXPECT_EQ(brick.TessellationFactor, c.brick) << c.cap;
    RuinsDrawObjects(*r);
    CBufferPerFrame_Ruins ruins;
    std::memcpy(&ruins, g_shaderManager.slot(EFFECT_RUINS_TESSELLATION).constantBuffer->contents().data(), sizeof ruins);
    EXPECT_EQ(ruins.MaxTessellationFactor, c.ruins) << c.cap;
    // The next case writes again: the comparison starts over with a new frame's list.
    ClearScene();
    // Resets the main list count together with ClearScene, so each case draws exactly one new
    // placement.
    r->mainCount = 0;
    SubmitModel(object, 0, 300 + c.cap, 12, 300, SUBMIT_DRAW, 0, 0, 0);
  }
}

TEST_F(WaterWorlds, WaterSurfaceCurtainsAndDrops) {
  rec->calls.clear();
  BrickDrawDroplets(*r);
  // With no drops there is no buffer and no draw.
  EXPECT_EQ(r->brick.dropletVertexBuffer, nullptr);  // made only when drops exist
  EXPECT_TRUE(rec->Of(RecordedCall::Draw).empty());

  r->raisedAnchors = {{300, 24, 300}};
  BrickUpdateDroplets(*r, 0.1f);
  ASSERT_EQ(r->brick.droplets.size(), 2u);
  BrickDrawDroplets(*r);
  ASSERT_NE(r->brick.dropletVertexBuffer, nullptr);
  // The buffer is made once at its full capacity, 2048 drops of 32 bytes, rather than at the
  // current count.
  EXPECT_EQ(r->brick.dropletVertexBuffer->width(), 2048u * 32u);
  ASSERT_EQ(rec->Of(RecordedCall::Draw).size(), 1u);
  EXPECT_EQ(rec->Of(RecordedCall::Draw)[0]->draw.count, 2u);
  EXPECT_EQ(rec->Of(RecordedCall::Draw)[0]->topology, Topology::PointList);
  // The point draw leaves no geometry shader bound for later passes.
  EXPECT_EQ(r->m_pImmediateContext->state().stage(Stage::Geometry).shader.get(), nullptr);

  stage->floor[10][10] = 1;  // one cell: four open sides
  BrickScanFloorEdges(*r, *stage);
  BrickBuildWaterfalls(*r, *stage);
  ASSERT_EQ(r->brick.waterfalls.size(), 4u);
  const int live = r->m_pDevice->liveObjects();
  // Rebuilding the curtains releases the old buffers before making new ones, so the live object
  // count stays the same.
  BrickBuildWaterfalls(*r, *stage);
  EXPECT_EQ(r->m_pDevice->liveObjects(), live);  // the old curtains were released
  rec->calls.clear();
  BrickDrawWaterSurface(*r);
  BrickDrawWaterfall(*r);
  const auto draws = rec->Of(RecordedCall::Draw);
  // The surface draw (the grid's 15000 indices) comes first, then one draw of 6 indices, two
  // triangles, for each of the four curtains.
  ASSERT_EQ(draws.size(), 5u);
  EXPECT_EQ(draws[0]->draw.count, 15000u);
  EXPECT_EQ(draws[4]->draw.count, 6u);
  EXPECT_EQ(r->m_pImmediateContext->state().blendState.get(), nullptr);  // back to the defaults
  EXPECT_EQ(r->m_pImmediateContext->state().depthStencilState.get(), nullptr);

  // A curtain whose buffers fail is skipped, so with every buffer failing the list ends up empty.
  rec->failBuffers = true;  // a curtain whose buffers cannot be made is left out
  BrickBuildWaterfalls(*r, *stage);
  EXPECT_TRUE(r->brick.waterfalls.empty());
}

TEST_F(WaterWorlds, RuinsDustRingsAndObjects) {
  RuinsBlock& b = r->ruins;
  ASSERT_EQ(b.ruinsParticles.size(), 5000u);
  // Particles start with age -1, so the first update respawns all 5000.
  EXPECT_EQ(b.ruinsParticles[4999].age, -1.0f);
  EXPECT_EQ(b.timers.dripTimer, 5.0f);
  EXPECT_EQ(r->worldUnitDraws[3], 1);
  RuinsUpdateParticles(*r, 0.0554997809f, false);
  for (const RuinsParticle& p : b.ruinsParticles) ASSERT_EQ(p.age, 0.0f);

  rec->calls.clear();
  RuinsDrawParticles(*r);
  ASSERT_EQ(rec->Of(RecordedCall::Draw).size(), 1u);
  EXPECT_EQ(rec->Of(RecordedCall::Draw)[0]->draw.count, 5000u);
  EXPECT_EQ(CallsOn(RecordedCall::Upload, b.ruinsParticleVertexBuffer), 1u);

  // Active rings reach the puddle program in index order.
  AcquireRipple(b.ripples, 10, 20, 1.0f);
  AcquireRipple(b.ripples, 30, 40, 1.5f);
  // Slot 0 is freed again, so only slot 1 is active; the check shows that rings are packed from
  // index 0 in the constants, with centre x in x and strength in w.
  b.ripples[0].active = 0;
  rec->calls.clear();
  RuinsDrawPuddles(*r);
  ASSERT_EQ(rec->Of(RecordedCall::Draw).size(), 1u);
  EXPECT_EQ(rec->Of(RecordedCall::Draw)[0]->draw.count, 15000u);
  CBufferPuddle puddle;
  std::memcpy(&puddle, g_shaderManager.slot(EFFECT_RUINS_PUDDLE).constantBuffer->contents().data(), sizeof puddle);
  EXPECT_EQ(puddle.RippleCount, 1);
  EXPECT_EQ(puddle.RippleData[0].x, 30.0f);
  EXPECT_EQ(puddle.RippleData[0].w, 1.5f);
  // The puddle pass leaves the post-process rasterizer state bound.
  EXPECT_EQ(r->m_pImmediateContext->state().rasterizerState.get(), r->postProcess.postRasterState);

  // Objects and the character share one pass; the effect follows the kind of item.
  SubmitModel(object, 0, 300, 12, 300, SUBMIT_DRAW, 0, 0, 0);
  SubmitModel(0, 0, 300, 12, 300, SUBMIT_DRAW, 0, 0, 0);
  rec->calls.clear();
  RuinsDrawObjects(*r);
  const auto draws = rec->Of(RecordedCall::Draw);
  // The object's two meshes go through the tessellation path as patches, and the character follows
  // as a plain triangle list.
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0]->topology, Topology::PatchList3);
  EXPECT_EQ(draws[2]->topology, Topology::TriangleList);
  // After the pass, pixel resource slot 4 is left unbound.
  EXPECT_EQ(r->m_pImmediateContext->state().stage(Stage::Pixel).resources[4].get(), nullptr);
}

// Device work outside the frame holds the render lock: a world's set-up waits while another
// thread has it, and then completes.
TEST_F(WaterWorlds, SetUpLoadsWaitForTheRenderLock) {
  const struct {
    const char* world;
    void (*release)(dxsystem_dx11&);
    bool (*init)(dxsystem_dx11&);
  } cases[] = {{"Brick Street", BrickRelease, BrickInit}, {"Abandoned Houses", RuinsRelease, RuinsInit}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.world);
    // Releasing first makes the next init repeat the whole set-up, device work included.
    c.release(*r);
    std::promise<void> held, done;
    // The holder takes the render lock, reports through held, and keeps the lock until done is
    // set; the thread is joined before the promises go out of scope.
    std::thread holder([&] {
      std::lock_guard<gpu::RenderLock> lock(g_renderLock);
      held.set_value();
      done.get_future().wait();
    });
    held.get_future().wait();
    std::future<bool> init = std::async(std::launch::async, [&] { return c.init(*r); });
    // Still running after 300 ms means init is blocked on the lock; once the lock is freed it must
    // finish and succeed.
    EXPECT_EQ(init.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    done.set_value();
    holder.join();
    EXPECT_TRUE(init.get());
  }
}

// The set-up needs every world texture but the dust picture: an archive without one of them
// makes initialisation fail after its line; without the dust picture the dust goes plain.
TEST(WaterTextures, AMissingTextureFailsTheSetUp) {
  const struct {
    const char* missing;
    const char* line;  // null: the set-up goes on
  } cases[] = {{"rennga_ambient.dds", "Failed to load rennga_ambient.dds\n"},
               {"waterfall.dds", "Failed to load waterfall.dds\n"},
               {"puddle_mask.dds", "Failed to load puddle_mask.dds for Ruins stage.\n"
                                   "dxsystem_dx11::init: Failed to initialize RuinsInit system\n"},
               {"ruins_particle.dds", nullptr}};
  // The unpacked game data next to the built binaries is the source for every archive.
  const std::string staging = BuiltBinFolder() + "../content/gamedat/";
  std::vector<ArchiveInput> all;
  std::string error;
  ASSERT_TRUE(ListFolderFiles(staging, all, &error)) << error;
  for (const auto& c : cases) {
    // Each case writes a fresh archive into its own temporary folder, holding every file except
    // the one that case leaves out.
    TempExeFolder dir;
    std::vector<ArchiveInput> files;
    for (const ArchiveInput& f : all)
      if (f.name != c.missing) files.push_back(f);
    ASSERT_TRUE(WriteArchive(files, dir.data() + "gamedat", &error)) << error;
    SetSaveDataDefaults(RendererRecord());
    RendererRecord().screenWidth = 64;
    RendererRecord().screenHeight = 36;
    SetDeviceOverrideForTests(DeviceOverride::Recording);
    std::string log;
    SetDebugOutputSink([&log](const std::string& s) { log += s; });
    std::unique_ptr<win::GameWindow> window = win::CreateHiddenWindow(64, 36, &error);
    ASSERT_NE(window, nullptr) << error;
    win::SetMainGameWindow(window.get());
    g_pDXSystem = new dxsystem_dx11();
    // init succeeds only in the dust case; every other missing file must fail init and log its
    // line.
    EXPECT_EQ(g_pDXSystem->init(), c.line == nullptr) << c.missing;
    if (c.line != nullptr) EXPECT_NE(log.find(c.line), std::string::npos) << log;
    else EXPECT_EQ(g_pDXSystem->ruins.ruinsParticleView, nullptr);
    // The sink is cleared before teardown so it no longer points at this case's log string once
    // the next case starts.
    SetDebugOutputSink({});
    ReleaseAndDeleteRenderer();
    win::SetMainGameWindow(nullptr);
    SetDeviceOverrideForTests(DeviceOverride::None);
  }
}

}  // namespace
