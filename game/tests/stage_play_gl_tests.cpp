// A stage played to its clear on the real renderer in a hidden window: the scene, the HUD, the
// minimap and the clear picture reach the back buffer, and the record reaches the disk.
// MARV3_FRAMES_DIR, when set, receives the frames looked at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <vector>

#include "archive/libarc.h"
#include "game/play/stage_attempt.h"
#include "game/stage_play_offscreen.h"
#include "game/tests/stage_play_fixture.h"
#include "render/hidden_renderer.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/screenshot.h"
#include "render/settings_record.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kW = 320, kH = 180;

struct Frame {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  // Pixels of the rectangle whose colour passes `test`.
  template <typename Test>
  int Count(int left, int top, int right, int bottom, Test test) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        n += test(p[0], p[1], p[2]);
      }
    return n;
  }
};

Frame Capture(const char* name) {
  Frame f;
  EXPECT_TRUE(CaptureBackBuffer(*g_pDXSystem, f.rgba, f.width, f.height));
  if (const char* dir = std::getenv("MARV3_FRAMES_DIR")) WritePng(std::string(dir) + "/" + name, f.width, f.height, f.rgba);
  return f;
}

class StagePlayGl : public StagePlayFixture {};

TEST_F(StagePlayGl, PlayedToItsClear) {
  ASSERT_NO_FATAL_FAILURE(StartRenderer(kW, kH, false));
  SaveData& record = RendererRecord();

  std::unique_ptr<GameState> g(new GameState);
  g->ticks = 1;
  g->stageNumber = 1;  // three steps right
  ScriptShell shell(*g);
  RendererPlayHost host(shell, *g, record);
  StageAttempt attempt(*g, record, host, 110);

  Frame hud, clear;
  shell.presented = [&](int frame) {
    if (frame == 100) hud = Capture("gl_hud.png");
    if (clear.rgba.empty() && attempt.clearing() && g->clearCounter > 240 && g->pauseStep == 0)
      clear = Capture("gl_clear.png");
  };
  shell.between = [&](int frame) {
    if (frame == 90) {  // left of the centre walks right at the start yaw
      window->WarpCursor(10, kH / 2);
      window->InjectKey(0x01, true);
      g->walkHeld = 1;
    }
  };
  ASSERT_TRUE(attempt.Load());
  int frames = 0;
  while (attempt.Frame()) ASSERT_LT(++frames, 900);
  window->InjectKey(0x01, false);

  EXPECT_EQ(g->stageNumber, 2);
  EXPECT_EQ(g->stepCount, 3);
  EXPECT_EQ(record.progress, 1);
  EXPECT_EQ(record.bestSteps[1], 3);
  EXPECT_EQ(shell.log, "");

  // The HUD's white text at the top left; the minimap's floor green at the top right.
  ASSERT_EQ(hud.width, kW);
  auto white = [](int r, int gr, int b) { return r > 150 && gr > 150 && b > 150; };
  auto green = [](int r, int gr, int b) { return gr > 120 && gr > r + 40 && gr > b + 60; };
  EXPECT_GT(hud.Count(10, 0, 150, 30, white), 20);
  const int side = 40;  // 10 * ((320 / 7) / 10)
  EXPECT_GE(hud.Count(kW - side, 0, kW, side, green), 5 * 8);  // the goal spot
  // The scene is drawn under the HUD.
  auto lit = [](int r, int gr, int b) { return r + gr + b > 90; };
  EXPECT_GT(hud.Count(0, 60, kW, kH, lit), kW * (kH - 60) / 10);
  // The clear picture covers the middle of the window.
  ASSERT_EQ(clear.width, kW);
  EXPECT_GT(clear.Count(kW / 4 + 10, kH / 4 + 10, kW * 3 / 4 - 10, kH * 3 / 4 - 10, lit),
            (kW / 2 - 20) * (kH / 2 - 20) * 8 / 10);

  ProgramResult dump = RunProgram(BuiltBinFolder() + "marv3tool", {"record", "dump", dir.path()});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  const nlohmann::json j = nlohmann::json::parse(dump.out);
  EXPECT_EQ(j["progress"], 1);
  EXPECT_EQ(j["bestSteps"][0], 3);
}

TEST(OffscreenPlay, TheCaptureHostLeavesTheRecordOnDiskAlone) {
  TempExeFolder dir;
  std::unique_ptr<GameState> g(new GameState);
  ScriptShell shell(*g);
  SaveData record;
  SetSaveDataDefaults(record);
  OffscreenPlayHost capture(shell, *g, record);
  EXPECT_TRUE(capture.WriteRecord());  // a clear in a capture
  EXPECT_FALSE(Exists(dir.path() + kSaveDataName + std::string(kPackedSuffix)));
  RendererPlayHost game(shell, *g, record);
  EXPECT_TRUE(game.WriteRecord());  // the game's own host does write it
  EXPECT_TRUE(Exists(dir.path() + kSaveDataName + std::string(kPackedSuffix)));
}

}  // namespace
