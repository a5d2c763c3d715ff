// A Sky stage played on the real renderer with effects on: its rings show in the frame that
// stage play composes (scene picture, rings, wind pass, particles, HUD).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/play/stage_attempt.h"
#include "game/stage_play_offscreen.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/hidden_renderer.h"
#include "render/screenshot.h"
#include "render/settings_record.h"

namespace {

constexpr int kW = 320, kH = 180;

struct Disc {
  float x, y, radius;  // pixels; radius = half the ring quad's size
};

Disc OnScreen(const SkyRing& ring, const xm::float4x4& viewProjection) {
  const xm::float4x4 m = ring.world * viewProjection;
  auto pixel = [&](xm::float3 p) {
    const xm::float4 c = xm::Transform({p.x, p.y, p.z, 1.0f}, m);
    return xm::float2{(c.x / c.w * 0.5f + 0.5f) * kW, (0.5f - c.y / c.w * 0.5f) * kH};
  };
  const xm::float2 centre = pixel({0, 0, 0}), edge = pixel({1, 0, 0});
  return {centre.x, centre.y, std::hypot(edge.x - centre.x, edge.y - centre.y)};
}

int MostChannelDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * kW + x) * 4;
  int most = 0;
  for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(int(a[i + k]) - int(b[i + k])));
  return most;
}

// Stage play on a hidden window, effects on.
class SkyPlayGl : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSaveDataDefaults(record_);
    record_.effects = 1;
    ASSERT_TRUE(StartHiddenRenderer(kW, kH, window_, log_)) << log_;
    ASSERT_TRUE(LoadModelsAndPictures(1).complete());
  }
  void TearDown() override { StopHiddenRenderer(window_); }

  SaveData& record_ = RendererRecord();
  std::unique_ptr<win::GameWindow> window_;
  std::string log_;
};

}  // namespace

// Three rings held before the player, then taken away for the next frame: the pixels of their
// bands change plainly, the rest of the frame hardly (the wind and the particles move on a tick).
TEST_F(SkyPlayGl, TheRingsShowInTheComposedFrame) {
  dxsystem_dx11& r = *g_pDXSystem;
  auto g = std::make_unique<GameState>();
  g->ticks = 1;
  g->stageNumber = 60;
  ScriptShell shell(*g);
  RendererPlayHost host(shell, *g, record_);
  StageAttempt attempt(*g, record_, host, 110);
  size_t spawned = 0;
  std::vector<uint8_t> frames[2];
  std::vector<Disc> discs;
  shell.between = [&](int frame) {
    g->hudAlpha = 0;  // the HUD's texts stay clear of the rings
    if (frame == 1) spawned = r.sky.skyRings.size();
    if (frame == 90 && r.sky.skyRings.size() >= 3) {
      // Between the eye and the player, side by side; no pulsing (speed 0 keeps the size at 10).
      r.sky.skyRings.resize(3);
      const xm::float3 before = r.cameraTarget + (r.orbitEye - r.cameraTarget) * 0.3f;
      for (int i = 0; i < 3; ++i) {
        SkyRing& ring = r.sky.skyRings[i];
        ring.anchor = ring.position = ring.target = before + xm::float3{0, 0, (i - 1) * 35.0f};
        ring.speed = 0;
        ring.moving = false;
        ring.waitTime = 1000;
      }
    }
    if (frame == 100) r.sky.skyRings.clear();
  };
  int w = 0, h = 0;
  shell.presented = [&](int frame) {
    if (frame == 100) {
      CaptureBackBuffer(r, frames[0], w, h);
      for (const SkyRing& ring : r.sky.skyRings) discs.push_back(OnScreen(ring, r.currentView * r.currentProjection));
    }
    if (frame == 101) CaptureBackBuffer(r, frames[1], w, h);
  };
  ASSERT_TRUE(attempt.Load());
  while (frames[1].empty() && attempt.Frame()) {
  }
  ASSERT_FALSE(frames[1].empty());
  if (const char* out = std::getenv("MARV3_FRAMES_DIR"))
    for (int i = 0; i < 2; ++i) WritePng(std::string(out) + "/sky_rings_" + std::to_string(i) + ".png", w, h, frames[i]);

  EXPECT_GE(spawned, 8u);  // the stage's raised objects give it its rings
  ASSERT_EQ(discs.size(), 3u);
  std::vector<bool> inRing(size_t(kW) * kH, false);
  for (const Disc& d : discs) {
    ASSERT_GT(d.radius, 10.0f);
    ASSERT_TRUE(d.x > d.radius && d.x < kW - d.radius && d.y > d.radius && d.y < kH - d.radius);
    int band = 0, changed = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const float at = std::hypot(x + 0.5f - d.x, y + 0.5f - d.y) / d.radius;
        if (at < 1.1f) inRing[size_t(y) * kW + x] = true;
        if (at < 0.64f || at > 0.92f) continue;
        ++band;
        changed += MostChannelDifference(frames[0], frames[1], x, y) > 20;
      }
    EXPECT_GT(changed, band * 6 / 10) << "ring at " << d.x << ", " << d.y;
  }
  int rest = 0, restChanged = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (inRing[size_t(y) * kW + x]) continue;
      ++rest;
      restChanged += MostChannelDifference(frames[0], frames[1], x, y) > 20;
    }
  EXPECT_LT(restChanged, rest / 20);
}
