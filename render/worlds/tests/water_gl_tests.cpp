// The water surface on the real GL device: it lies over the stage's floor, tinting what it covers,
// and leaves the picture alone away from the floor (the backdrop stays in view). The puddles leave
// a goal spot's ring dry and thin out softly around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "render/worlds/water_shared.h"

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

// The puddles seen from straight above a goal spot in a floor that is puddle everywhere (a white
// puddle mask, no rings): the back buffer's alpha is the water's cover. Out from the spot's centre
// the ring stays dry, the water comes back gradually (no step of a cell's hard edge) and as far
// out along the diagonals as along the cell's sides (a round clearing, not the cell's square).
TEST(WaterGl, PuddlesThinOutRoundAGoalSpot) {
  constexpr int kSide = 128;
  constexpr float kUnits = 32, kPerPixel = kUnits / kSide;  // world units across the frame, and a pixel
  win::GameWindow* window = nullptr;
  std::string log;
  ASSERT_TRUE(StartHeadlessRenderer(kSide, kSide, window, log)) << log;
  dxsystem_dx11& r = *g_pDXSystem;
  r.orbitEye = {360, 100, 360};  // over the goal spot at cell (30, 30)
  r.currentView = xm::LookAtLH(r.orbitEye, {360, 6, 360}, {0, 0, 1});
  r.currentProjection = xm::OrthographicLH(kUnits, kUnits, 1, 200);
  r.brick.reflectionViewMatrix = r.currentView;
  std::unique_ptr<StageImage> stage = std::make_unique<StageImage>();
  std::memset(stage.get(), 0, sizeof(StageImage));
  for (int x = 20; x < 40; ++x)
    for (int z = 20; z < 40; ++z) stage->floor[x][z] = 1;
  stage->floor[30][30] = FLOOR_GOAL;
  ASSERT_TRUE(UpdateGroundMaskTexture(r, *stage));
  ASSERT_TRUE(UpdateGoalSpotTexture(r, *stage));
  for (Ripple& p : r.ruins.ripples) p.active = 0;
  std::vector<uint8_t> wet(kGroundMaskSide * kGroundMaskSide, 255);
  gpu::Texture2D* texture = nullptr;
  gpu::ShaderResourceView* white = nullptr;
  ASSERT_TRUE(MakeCellMaskTexture(r.m_pDevice, wet.data(), &texture, &white));
  gpu::ShaderResourceView* kept = r.ruins.puddleMaskView;
  r.ruins.puddleMaskView = white;
  BeginMainPass();
  RuinsDrawPuddles(r);
  r.ruins.puddleMaskView = kept;
  gpu::SafeRelease(white);
  gpu::SafeRelease(texture);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(CaptureBackBuffer(r, rgba, w, h));
  StopHeadlessRenderer(window);

  // The cover from the centre outward, one pixel a sample, along the cell's sides and diagonals.
  auto cover = [&](int x, int y) { return double(rgba[(size_t(y) * kSide + x) * 4 + 3]); };
  const double full = cover(2, 2);  // a corner of the frame, 16 units off
  EXPECT_GT(full, 150);
  const struct {
    const char* name;
    int dx, dy;
  } lines[] = {{"right", 1, 0}, {"left", -1, 0}, {"down", 0, 1}, {"up", 0, -1},
               {"down right", 1, 1}, {"up left", -1, -1}, {"down left", -1, 1}, {"up right", 1, -1}};
  double halfway[2] = {0, 0};  // the mean distance at which half the water is back: sides, diagonals
  for (const auto& line : lines) {
    const int x0 = line.dx < 0 ? kSide / 2 - 1 : kSide / 2, y0 = line.dy < 0 ? kSide / 2 - 1 : kSide / 2;
    const double step = kPerPixel * std::hypot(line.dx, line.dy);
    double steepest = 0, half = 0, before = cover(x0, y0);
    for (int k = 1; k < kSide / 2 - 4; ++k) {
      const double a = cover(x0 + k * line.dx, y0 + k * line.dy), at = (k + 0.5) * step;
      if (at < 4.4) {
        EXPECT_LT(a, 3) << line.name << ", the ring dries at " << at << " units";
      }
      steepest = std::max(steepest, std::abs(a - before) / step);
      if (half == 0 && a >= full / 2) half = at - step * (a - full / 2) / std::max(a - before, 1.0);
      before = a;
    }
    EXPECT_NEAR(before, full, 2) << line.name << ": whole water beyond the spot";
    EXPECT_LT(steepest, 0.6 * full) << line.name << ": the cover's steepest change a unit";
    EXPECT_GT(half, 5.0) << line.name;
    halfway[line.dx != 0 && line.dy != 0] += half / 4;
  }
  EXPECT_NEAR(halfway[1], halfway[0], 1.0) << "half the water back on the diagonals against the sides";
}

}  // namespace
