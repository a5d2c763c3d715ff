// An Underwater stage on the real renderer: with effects on the world's own frame (kelp on the
// floor, the composed scene) reaches the back buffer; with effects off the plain passes draw it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/play/stage_attempt.h"
#include "game/stage_play_offscreen.h"
#include "render/hidden_renderer.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/screenshot.h"
#include "render/settings_record.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kW = 320, kH = 180;

// Kelp-green pixels in the middle of frame 100 of stage 90.
int KelpPixels(int effects) {
  SaveData& record = RendererRecord();
  SetSaveDataDefaults(record);
  record.effects = effects;
  record.underwaterSway = 0;
  std::unique_ptr<win::GameWindow> window;
  std::string log;
  EXPECT_TRUE(StartHiddenRenderer(kW, kH, window, log)) << log;
  if (g_pDXSystem == nullptr) return -1;
  EXPECT_TRUE(LoadModelsAndPictures(1).complete());
  std::unique_ptr<GameState> g(new GameState);
  g->ticks = 1;
  g->stageNumber = 90;
  ScriptShell shell(*g);
  RendererPlayHost host(shell, *g, record);
  StageAttempt attempt(*g, record, host, 110);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  shell.presented = [&](int frame) {
    if (frame == 100) CaptureBackBuffer(*g_pDXSystem, rgba, w, h);
  };
  EXPECT_TRUE(attempt.Load());
  while (rgba.empty() && attempt.Frame()) {
  }
  StopHiddenRenderer(window);
  if (const char* out = std::getenv("MARV3_FRAMES_DIR"))
    WritePng(std::string(out) + "/underwater_" + std::to_string(effects) + ".png", w, h, rgba);
  int n = 0;
  // Kelp in the middle of the composed frame.
  for (int y = kH / 2 - 20; y < kH / 2 + 20; ++y)
    for (int x = kW / 2 - 36; x < kW / 2 + 36; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      n += p[1] > 90 && p[1] > p[0] + 40 && p[1] > p[2] + 40;
    }
  return n;
}

TEST(UnderwaterGl, TheWorldsOwnFrameReachesTheBackBufferOnlyWithEffectsOn) {
  TempExeFolder dir;
  for (const char* ext : {".afl", ".afd"}) {
    const std::string from = BuiltBinFolder() + "data/gamedat" + ext;
    ASSERT_EQ(symlink(from.c_str(), (dir.data() + "gamedat" + ext).c_str()), 0) << from;
  }
  const int on = KelpPixels(1), off = KelpPixels(0);
  EXPECT_GT(on, 15);
  EXPECT_LT(off, 3);
}

}  // namespace
