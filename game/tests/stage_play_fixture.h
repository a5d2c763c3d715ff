#pragma once
// Stage play in a test: a scratch executable's folder that links the built archive, the renderer
// on a hidden window (on the recording backend or on GL) with the models and pictures loaded, and
// a stage played for a number of frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "game/play/stage_attempt.h"
#include "game/stage_play_offscreen.h"
#include "platform/gpu/gpu.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/hidden_renderer.h"
#include "render/settings_record.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

class StagePlayFixture : public ::testing::Test {
 protected:
  // Call from SetUp, under ASSERT_NO_FATAL_FAILURE.
  void StartRenderer(int width, int height, bool recording) {
    for (const char* ext : {".afl", ".afd"}) {
      const std::string from = BuiltBinFolder() + "data/gamedat" + ext;
      ASSERT_EQ(symlink(from.c_str(), (dir.data() + "gamedat" + ext).c_str()), 0) << from;
    }
    SaveData& record = RendererRecord();
    SetSaveDataDefaults(record);
    record.language = 1;
    if (recording) gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::Recording);
    std::string log;
    ASSERT_TRUE(StartHiddenRenderer(width, height, window, log)) << log;
    ASSERT_TRUE(LoadModelsAndPictures(1).complete());
  }
  void TearDown() override {
    StopHiddenRenderer(window);
    gpu::SetDeviceOverrideForTests(gpu::DeviceOverride::None);
  }

  // Plays up to `frames` frames of a stage, `ticksPerFrame` ticks each, calling `presented` with
  // the host and the frame's number after each one is presented; the stage's world, or -1 when it
  // did not load.
  int Play(int stage, int frames, const std::function<void(RendererPlayHost&, int)>& presented = {},
           int ticksPerFrame = 1) {
    std::unique_ptr<GameState> g(new GameState);
    g->ticks = 1;
    g->stageNumber = stage;
    ScriptShell shell(*g);
    shell.ticksPerFrame = ticksPerFrame;
    RendererPlayHost host(shell, *g, RendererRecord());
    StageAttempt attempt(*g, RendererRecord(), host, 110);
    if (presented) shell.presented = [&](int frame) { presented(host, frame); };
    if (!attempt.Load()) return -1;
    for (int f = 0; f < frames && attempt.Frame(); ++f) {
    }
    return g->stage.image.world;
  }

  TempExeFolder dir;
  std::unique_ptr<win::GameWindow> window;
};
