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
  // Frame 90 of stage 27 (past the opening cover) as drawn, and drawn with `change`.
  template <class Change>
  std::pair<Frame, Frame> Compare(const char* name, Change change) {
    std::pair<Frame, Frame> frames;
    EXPECT_EQ(Play(27, 90, [&](RendererPlayHost& host, int frame) {
                if (frame != 90) return;
                const Frame once = Redraw(host, "scrap_as_drawn.png", [](bool) {});
                frames.first = Redraw(host, "scrap_as_drawn.png", [](bool) {});
                EXPECT_EQ(once.rgba, frames.first.rgba);  // drawing again changes nothing by itself
                frames.second = Redraw(host, name, change);
              }),
              2);
    return frames;
  }
};

}  // namespace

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
