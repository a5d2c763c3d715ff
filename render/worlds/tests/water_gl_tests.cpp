// The water surface on the real GL device: it lies over the stage's floor, tinting what it covers,
// and leaves the picture alone away from the floor (the backdrop stays in view).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/stage_file.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/screenshot.h"
#include "render/tests/headless_renderer.h"
#include "render/world_play_hooks.h"

namespace {

constexpr int kW = 96, kH = 54;

TEST(WaterGl, TheSurfaceTintsTheFloorAndLeavesTheRestAlone) {
  win::GameWindow* window = nullptr;
  std::string log;
  ASSERT_TRUE(StartHeadlessRenderer(kW, kH, window, log)) << log;
  dxsystem_dx11& r = *g_pDXSystem;
  r.orbitEye = {360, 200, -100};
  r.currentView = xm::LookAtLH(r.orbitEye, {360, 6, 300}, {0, 1, 0});
  r.currentProjection = xm::PerspectiveFovLH(0.8f, static_cast<float>(kW) / kH, 10, 1000);
  r.brick.reflectionViewMatrix = r.currentView;
  std::unique_ptr<StageImage> stage = std::make_unique<StageImage>();
  std::memset(stage.get(), 0, sizeof(StageImage));
  for (int x = 20; x < 40; ++x)
    for (int z = 0; z < 16; ++z) stage->floor[x][z] = 1;  // floor in front of the eye, none far off
  stage->floor[30][6] = 4;  // ice: a special cell, kept clear of water
  ASSERT_TRUE(UpdateGroundMaskTexture(r, *stage));
  BeginMainPass();
  const float white[4] = {1, 1, 1, 1};
  r.m_pImmediateContext->ClearRenderTargetView(r.backBufferRTV, white);
  CopySceneForWater(r);
  BrickDrawWaterSurface(r);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(CaptureBackBuffer(r, rgba, w, h));
  const uint8_t* p = &rgba[((kH - 4) * kW + kW / 2) * 4];  // over the floor just in front of the eye
  EXPECT_LT(p[0], 200);
  EXPECT_GT(p[2], p[0]);  // bluer than the white scene under it
  const xm::float4 ice = xm::Transform({360, 6, 72, 1}, r.currentView * r.currentProjection);
  const int iceX = static_cast<int>((ice.x / ice.w * 0.5f + 0.5f) * kW);
  const int iceY = static_cast<int>((0.5f - ice.y / ice.w * 0.5f) * kH);
  const uint8_t* far = &rgba[(kH / 2 * kW + kW / 2) * 4];  // nine cells past the floor
  EXPECT_EQ(far[0], 255);
  EXPECT_EQ(far[2], 255);
  const uint8_t* clear = &rgba[(iceY * kW + iceX) * 4];  // only the fading edge of its neighbours' water
  EXPECT_GT(clear[0], 225);
  EXPECT_GT(clear[2], 225);
  StopHeadlessRenderer(window);
}

}  // namespace
