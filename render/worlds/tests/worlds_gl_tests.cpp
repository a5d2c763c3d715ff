#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/stage_file.h"
#include "render/device_objects.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/orbit_camera.h"
#include "render/screenshot.h"
#include "render/tests/headless_renderer.h"
#include "render/world_play_hooks.h"
#include "render/worlds/snow.h"

namespace {

class WorldsGl : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartHeadlessRenderer(64, 36, window, log)) << log; }
  void TearDown() override { StopHeadlessRenderer(window); }
  // The back buffer's pixel (x, y) as RGBA.
  std::vector<uint8_t> Pixel(int x, int y) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(CaptureBackBuffer(*g_pDXSystem, rgba, w, h));
    const size_t at = (static_cast<size_t>(y) * w + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
  }
  win::GameWindow* window = nullptr;
  std::string log;
};

}  // namespace

// The scene drawn off screen reaches the back buffer through the god-ray chain; a bright scene
// gets its rays added (brighter than the scene itself where it is not already white).
TEST_F(WorldsGl, TheScrapSceneReachesTheBackBufferWithItsRays) {
  dxsystem_dx11& r = *g_pDXSystem;
  ClearScene();  // the camera record's view places the composite's quad
  UpdateViewAndLight();
  r.currentView = xm::LookAtLH({360, 200, 100}, {360, 0, 360}, {0, 1, 0});
  r.currentProjection = xm::PerspectiveFovLH(1.0f, 64.0f / 36.0f, 10, 1000);
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  const float black[4] = {0, 0, 0, 1};
  ctx->OMSetRenderTargets(1, &r.backBufferRTV, nullptr);
  ctx->ClearRenderTargetView(r.backBufferRTV, black);

  PostProcessBeginScene(r);
  ScrapDrawGodRays(r);
  const std::vector<uint8_t> dim = Pixel(32, 18);
  EXPECT_NEAR(dim[0], 0.1 * 255, 6);  // the clear colour of the scene, a faint glow on it
  EXPECT_NEAR(dim[2], 0.12 * 255, 6);

  PostProcessBeginScene(r);
  const float grey[4] = {0.75f, 0.75f, 0.75f, 1};
  ctx->ClearRenderTargetView(r.postProcess.postSceneTarget, grey);
  ScrapDrawGodRays(r);
  const std::vector<uint8_t> bright = Pixel(32, 18);
  EXPECT_GT(bright[0], 0.75 * 255 + 10);  // the rays add to the scene
}

// Snow settles where the stage has upward faces: a floor at x, z 100 to 140 gathers snow there
// (and not at the place mirrored in z).
TEST_F(WorldsGl, SnowSettlesOnUpwardFacesWhereTheyAre) {
  dxsystem_dx11& r = *g_pDXSystem;
  const MeshVertex floor[4] = {{{0, 0, 0}, {0, 1, 0}, {0, 0}}, {{40, 0, 0}, {0, 1, 0}, {1, 0}},
                               {{0, 0, 40}, {0, 1, 0}, {0, 1}}, {{40, 0, 40}, {0, 1, 0}, {1, 1}}};
  const uint32_t indices[6] = {0, 2, 1, 1, 2, 3};
  gpu::Buffer* vb = devobj::MakeBuffer(r.m_pDevice, floor, sizeof floor, gpu::BIND_VERTEX_BUFFER);
  gpu::Buffer* ib = devobj::MakeBuffer(r.m_pDevice, indices, sizeof indices, gpu::BIND_INDEX_BUFFER);
  r.characterInstances.emplace_back(vb, ib, 6, xm::float3{100, 0, 100}, xm::float3{0, 0, 0}, xm::float3{1, 1, 1});
  std::unique_ptr<StageImage> stage(new StageImage);
  SnowUpdateMaps(r, *stage);
  for (int i = 0; i < 4; ++i) SnowStampFootprints(r, 0.16666667f, nullptr, 0);
  auto* map = static_cast<gpu::Texture2D*>(r.snow.snowHeightMapViews[r.snow.snowMapIndex]->resource());
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(r.m_pImmediateContext->ReadTexture2D(map, 0, bytes));
  auto height = [&](int x, int z) {
    float f;
    std::memcpy(&f, &bytes[(static_cast<size_t>(z) * 720 + x) * 4], 4);
    return f;
  };
  EXPECT_GT(height(120, 120), 0.1f);
  EXPECT_EQ(height(120, 600), 0.0f);
  EXPECT_EQ(height(400, 400), 0.0f);
  r.characterInstances.clear();
  gpu::SafeRelease(vb);
  gpu::SafeRelease(ib);
}

// A footstep past two units stamps a footprint into the new copy of the footprint map, at the
// player's place (x along the map's width, z along its height), and nowhere far from it.
TEST_F(WorldsGl, AFootstepStampsTheFootprintMapOnTheGraphicsCard) {
  dxsystem_dx11& r = *g_pDXSystem;
  r.snow.lastFootPosition = {97, 12, 100};
  SnowUpdateFootsteps(r, 0.16666667f, {100, 12, 100});
  ASSERT_EQ(r.snow.snowMapIndex, 1);
  std::vector<uint8_t> bytes;
  auto* map = static_cast<gpu::Texture2D*>(r.snow.snowFootprintMapViews[1]->resource());
  ASSERT_TRUE(r.m_pImmediateContext->ReadTexture2D(map, 0, bytes));
  ASSERT_EQ(bytes.size(), 720u * 720u * 4u);
  auto depth = [&](int x, int y) {
    float f;
    std::memcpy(&f, &bytes[(static_cast<size_t>(y) * 720 + x) * 4], 4);
    return f;
  };
  float deepest = 0;
  for (int y = 95; y <= 105; ++y)
    for (int x = 95; x <= 105; ++x) deepest = std::max(deepest, depth(x, y));
  EXPECT_GT(deepest, 0.1f);
  EXPECT_LE(deepest, 0.4f + 1e-5f);  // FootprintDepth
  EXPECT_EQ(depth(300, 300), 0.0f);
  EXPECT_EQ(depth(100, 300), 0.0f);
}
