#include <gtest/gtest.h>

#include <vector>

#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/orbit_camera.h"
#include "render/screenshot.h"
#include "render/tests/headless_renderer.h"
#include "render/world_play_hooks.h"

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
