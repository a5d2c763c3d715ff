// A stage played to its clear on the real renderer in a hidden window: the scene, the HUD, the
// minimap and the clear picture reach the back buffer, and the record reaches the disk. Played
// on the recording backend, its frames make no GPU objects.
// MARV3_FRAMES_DIR, when set, receives the frames looked at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "archive/libarc.h"
#include "game/play/stage_attempt.h"
#include "game/stage_play_offscreen.h"
#include "game/tests/stage_play_fixture.h"
#include "platform/gpu/recording.h"
#include "render/hidden_renderer.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/screenshot.h"
#include "render/text_draw.h"
#include "render/settings_record.h"
#include "render/shader_manager.h"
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

// Stage 1 (three steps right) on the renderer, as the game plays it.
struct StageOne {
  static GameState* NewGame() {
    GameState* g = new GameState;
    g->ticks = 1;
    g->stageNumber = 1;
    return g;
  }
  // Left of the centre walks right at the start yaw; the button is held until the attempt ends.
  void WalkRight(win::GameWindow& window) {
    window.WarpCursor(10, kH / 2);
    window.InjectKey(0x01, true);
    g->walkHeld = 1;
  }
  // The load and the frames until the attempt ends (at most 900).
  void Play(win::GameWindow& window) {
    ASSERT_TRUE(attempt.Load());
    int frames = 0;
    while (attempt.Frame()) ASSERT_LT(++frames, 900);
    window.InjectKey(0x01, false);
  }

  std::unique_ptr<GameState> g{NewGame()};
  ScriptShell shell{*g};
  RendererPlayHost host{shell, *g, RendererRecord()};
  StageAttempt attempt{*g, RendererRecord(), host, 110};
};

class StagePlayGl : public StagePlayFixture {};

TEST_F(StagePlayGl, PlayedToItsClear) {
  ASSERT_NO_FATAL_FAILURE(StartRenderer(kW, kH, false));
  SaveData& record = RendererRecord();
  StageOne one;
  const std::unique_ptr<GameState>& g = one.g;

  // Three ticks a frame, as the game's clock gives them to slow frames: a third of the frames.
  one.shell.ticksPerFrame = 3;
  Frame hud, clear;
  one.shell.presented = [&](int frame) {
    if (frame == 34) hud = Capture("gl_hud.png");
    if (clear.rgba.empty() && one.attempt.clearing() && g->clearCounter > 240 && g->pauseStep == 0)
      clear = Capture("gl_clear.png");
  };
  one.shell.between = [&](int frame) {
    if (frame == 30) one.WalkRight(*window);
  };
  ASSERT_NO_FATAL_FAILURE(one.Play(*window));

  EXPECT_EQ(g->stageNumber, 2);
  EXPECT_EQ(g->stepCount, 3);
  EXPECT_EQ(record.progress, 1);
  EXPECT_EQ(record.bestSteps[1], 3);
  EXPECT_EQ(one.shell.log, "");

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

// Frames of stage play in several worlds, effects on, at every filtering value of the options, each
// change reloading the effects as the options do. Stage 1's first frame with anisotropic filtering
// once never ended on llvmpipe (the test's TIMEOUT stops a hang).
TEST_F(StagePlayGl, EveryFilteringValueDrawsFramesOfSeveralWorlds) {
  ASSERT_NO_FATAL_FAILURE(StartRenderer(48, 27, false));
  RendererRecord().effects = 1;
  for (int index = 0; index <= 4; ++index) {
    RendererRecord().anisotropyIndex = index;
    ASSERT_TRUE(ShaderLoad());
    for (int stage : {1, 15, 41, 80}) {
      int presented = 0;
      EXPECT_GE(Play(stage, 2, [&](RendererPlayHost&, int) { ++presented; }), 0) << stage;
      EXPECT_EQ(presented, 2) << "stage " << stage << ", filtering " << index;
    }
  }
}

// Past their first frames, play, the open pause menu (an item lit) and the clear sequence make
// no GPU objects (recording backend).
class StagePlayObjects : public StagePlayFixture {};

TEST_F(StagePlayObjects, PlayThePauseMenuAndTheClearMakeNoneFrameByFrame) {
  ASSERT_NO_FATAL_FAILURE(StartRenderer(kW, kH, true));
  window->SetFocusForTests(true);
  StageOne one;
  const MenuPoint lit{kW / 2, kH / 2 + 40};
  ASSERT_EQ(PauseItemAt(kW, kH, lit.x, lit.y, 0), 1);

  std::map<std::string, std::pair<int, uint64_t>> made;  // frames counted, objects made
  uint64_t before = 0, runsBeforeMenu = 0, runsWithMenu = 0;
  int clearFrom = 0;
  one.shell.presented = [&](int frame) {
    gpu::Device* device = g_pDXSystem->m_pDevice;
    gpu::RecordingBackendOf(device)->calls.clear();
    const uint64_t now = device->createdObjects();
    if (frame == 159) runsWithMenu = g_pD2DContext->runsRasterised();
    if (one.attempt.clearing() && clearFrom == 0) clearFrom = frame;
    const char* phase = frame > 20 && frame < 100    ? "play"
                        : frame > 105 && frame < 160 ? "pause menu"
                        : clearFrom != 0 && frame > clearFrom + 5 ? "clear"
                                                                  : nullptr;
    if (phase != nullptr) {
      made[phase].first += 1;
      made[phase].second += now - before;
    }
    before = now;
  };
  one.shell.between = [&](int frame) {
    if (frame == 100) {  // the opening cover is gone
      runsBeforeMenu = g_pD2DContext->runsRasterised();
      window->WarpCursor(lit.x, lit.y);
      one.g->playState = PLAY_PAUSE_MENU;
    }
    if (frame == 160) {  // closed
      one.g->playState = PLAY_PLAYING;
      one.WalkRight(*window);
    }
  };
  ASSERT_NO_FATAL_FAILURE(one.Play(*window));
  EXPECT_EQ(one.g->stageNumber, 2);  // cleared
  EXPECT_GT(runsWithMenu, runsBeforeMenu);  // the menu's items were drawn
  for (const char* phase : {"play", "pause menu", "clear"}) {
    EXPECT_GT(made[phase].first, 20) << phase;
    EXPECT_EQ(made[phase].second, 0u) << phase;
  }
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
