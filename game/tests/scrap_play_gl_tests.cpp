// The Scrap world's effects in real frames of stage play on GL: the frame drawn again as it is and
// with one part of an effect left out, so everything else stays the same.
// MARV3_FRAMES_DIR, when set, receives the frames compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/tests/stage_play_fixture.h"
#include "render/screenshot.h"
#include "render/worlds/scrap_sparks.h"

namespace {

constexpr int kW = 480, kH = 270;

struct Frame {
  std::vector<uint8_t> rgba;
  float Luma(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * kW + x) * 4];
    return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
  }
  int MostChannel(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * kW + x) * 4];
    return std::max({p[0], p[1], p[2]});
  }
};

class ScrapPlayGl : public StagePlayFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartRenderer(kW, kH, false));
    RendererRecord().effects = 1;
  }
  // The current frame drawn again onto the back buffer, with `change` made while it is drawn.
  template <class Change>
  static Frame Redraw(RendererPlayHost& host, const char* name, Change change) {
    change(true);
    host.RenderFrame(0);
    change(false);
    Frame f;
    int w = 0, h = 0;
    EXPECT_TRUE(CaptureBackBuffer(*g_pDXSystem, f.rgba, w, h));
    EXPECT_EQ(w, kW);
    if (const char* dir = std::getenv("MARV3_FRAMES_DIR")) WritePng(std::string(dir) + "/" + name, w, h, f.rgba);
    return f;
  }
  // Frame 30 of stage 27 at three ticks a frame (past the opening cover) as drawn, and drawn
  // with `change`.
  template <class Change>
  std::pair<Frame, Frame> Compare(const char* name, Change change) {
    std::pair<Frame, Frame> frames;
    auto presented = [&](RendererPlayHost& host, int frame) {
      if (frame != 30) return;
      const Frame once = Redraw(host, "scrap_as_drawn.png", [](bool) {});
      frames.first = Redraw(host, "scrap_as_drawn.png", [](bool) {});
      EXPECT_EQ(once.rgba, frames.first.rgba);  // drawing again changes nothing by itself
      frames.second = Redraw(host, name, change);
    };
    EXPECT_EQ(Play(27, 30, presented, 3), 2);
    return frames;
  }
};

}  // namespace

// The rays add light that spreads outwards from the bright parts (the backdrop's sun where it
// shows, the hot cracks, the sparks): over a large part of the frame, beyond the bright parts
// themselves, in streaks that run towards the sun (the light changes less along the line to the
// sun than across it), without burning the picture out.
TEST_F(ScrapPlayGl, GodRaysSpreadLightOutwardsFromTheBrightParts) {
  PostProcessBlock& p = g_pDXSystem->postProcess;
  gpu::RenderTargetView* rays = p.godRayTarget;
  auto [with, without] = Compare("scrap_without_rays.png", [&](bool on) {
    // The ray picture cleared and not drawn: the composite adds nothing from it.
    const float black[4] = {0, 0, 0, 1};
    if (on) g_pDXSystem->m_pImmediateContext->ClearRenderTargetView(rays, black);
    p.godRayTarget = on ? nullptr : rays;
  });
  ASSERT_EQ(with.rgba.size(), without.rgba.size());

  std::vector<float> added(static_cast<size_t>(kW) * kH);
  int lit = 0, litDark = 0, burnt = 0, below = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float a = added[static_cast<size_t>(y) * kW + x] = with.Luma(x, y) - without.Luma(x, y);
      below += a < -1.5f / 255;  // the rays only add
      lit += a > 6.0f / 255;
      litDark += a > 6.0f / 255 && without.Luma(x, y) < 0.5f;
      burnt += with.MostChannel(x, y) >= 254 && without.MostChannel(x, y) < 254;
    }
  const double n = double(kW) * kH;
  EXPECT_EQ(below, 0);
  EXPECT_GT(lit / n, 0.05) << "plainly visible over a large part of the frame";
  EXPECT_GT(litDark / n, 0.03) << "reaching beyond the bright parts themselves";
  EXPECT_LT(burnt / n, 0.02) << "not blown out";

  // Changes of the added light three pixels along the line to the sun and three across it.
  const float sx = kScrapSunOnScreen.x * kW, sy = kScrapSunOnScreen.y * kH;
  auto at = [&](float x, float y) {
    const int ix = std::clamp(int(std::lround(x)), 0, kW - 1), iy = std::clamp(int(std::lround(y)), 0, kH - 1);
    return added[static_cast<size_t>(iy) * kW + ix];
  };
  double along = 0, across = 0;
  for (int y = 4; y < kH - 4; ++y)
    for (int x = 4; x < kW - 4; ++x) {
      const float dx = x - sx, dy = y - sy, d = std::hypot(dx, dy);
      if (d < kH * 0.1f || at(x, y) <= 6.0f / 255) continue;
      const float ux = dx / d * 3, uy = dy / d * 3;
      along += std::abs(at(x + ux, y + uy) - at(x - ux, y - uy));
      across += std::abs(at(x - uy, y + ux) - at(x + uy, y - ux));
    }
  EXPECT_LT(along, 0.6 * across) << "streaks that run towards the sun";
}

// The metal characters' normal map: without it only the characters' pixels change, and they do.
TEST_F(ScrapPlayGl, TheNormalMapShapesTheMetalCharacters) {
  ScrapBlock& s = g_pDXSystem->scrap;
  gpu::ShaderResourceView* normals = s.scrapNormalView;
  auto [with, without] = Compare("scrap_characters_flat.png", [&](bool on) { s.scrapNormalView = on ? nullptr : normals; });
  ASSERT_EQ(with.rgba.size(), without.rgba.size());
  int changed = 0, left = kW, right = 0, top = kH, bottom = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint8_t* a = &with.rgba[(static_cast<size_t>(y) * kW + x) * 4];
      const uint8_t* b = &without.rgba[(static_cast<size_t>(y) * kW + x) * 4];
      if (std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) <= 6) continue;
      ++changed;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  EXPECT_GT(changed, 15);
  // One player near the middle of the frame: the changes stay within a small box there.
  EXPECT_LT(right - left, kW / 8);
  EXPECT_LT(bottom - top, kH / 4);
}
