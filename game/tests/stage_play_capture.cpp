// Pictures of stage play on the real renderer, headless: the HUD and minimap, the pause menu,
// the fall and the clear. Usage: stage_play_capture OUTDIR [LANGUAGE]. Plays the archive's
// stage 1 with a scripted player (not a test).
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "archive/exe_dir.h"
#include "archive/libarc.h"
#include "game/play/stage_attempt.h"
#include "game/puzzle/model_table.h"
#include "game/stage_play_host.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/model_loader.h"
#include "render/pictures.h"
#include "render/screenshot.h"
#include "render/settings_record.h"

namespace {

class CaptureShell : public StagePlayShell {
 public:
  explicit CaptureShell(GameState& g) : g_(g) {}
  void EndStageFrame() override {
    g_.ticks = 1;
    EndScene();
    if (presented) presented(frame);
    ++frame;
    if (afterFrame) afterFrame(frame);
  }
  void RestartFrameStamps() override {}
  void StarFadeIn() override {}
  void StarFadeOut() override {}
  void TitleScene() override { g_.stageNumber = -1; }
  void FinalEnding() override {}
  void CloseGame() override { g_.stageNumber = -1; }
  void QuitWithoutRecord() override { g_.stageNumber = -1; }
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  bool QuitRequested() override { return false; }
  bool Closing() override { return false; }

  int frame = 0;
  std::function<void(int)> presented, afterFrame;

 private:
  GameState& g_;
};

void LoadModelsAndPictures(int language) {
  for (int j = 0; j < kModelTableSize; ++j) {
    const std::string& name = ModelTableName(j);
    if (name.empty()) {
      AppendEmptyModel();
      continue;
    }
    libarc arc;
    const std::string local = arc.Extract(name);
    LoadModel(local);
    arc.Release();
  }
  for (int slot : {3, 4, 10, 11, 12, 13, 14, 15, 16, 17}) {
    const std::string name = TextureSlotPictureName(slot, language);
    if (!name.empty()) Loadbmp(name, &g_pDXSystem->textureSlots[slot]);
  }
}

bool Save(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  return CaptureBackBuffer(*g_pDXSystem, rgba, w, h) && WritePng(path, w, h, rgba);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: stage_play_capture OUTDIR [LANGUAGE]\n");
    return 2;
  }
  const std::string out = std::string(argv[1]) + "/";
  const int language = argc > 2 ? std::atoi(argv[2]) : 1;
  // The programs and the data lie in the build's bin folder, beside this one.
  SetExeDirectoryOverride(GetExeDirectory() + "../bin/");
  SaveData& record = RendererRecord();
  SetSaveDataDefaults(record);
  record.screenWidth = 640;
  record.screenHeight = 360;
  record.language = static_cast<uint16_t>(language);
  std::string log;
  std::unique_ptr<win::GameWindow> window(win::CreateHiddenWindow(640, 360, &log).release());
  if (!window) {
    std::fprintf(stderr, "no window: %s\n", log.c_str());
    return 1;
  }
  win::SetMainGameWindow(window.get());
  window->SetFocusForTests(true);
  g_pDXSystem = new dxsystem_dx11();
  if (!g_pDXSystem->init()) {
    std::fprintf(stderr, "renderer failed\n");
    return 1;
  }
  LoadModelsAndPictures(language);

  std::unique_ptr<GameState> g(new GameState);
  g->ticks = 1;
  g->stageNumber = 1;
  CaptureShell shell(*g);
  RendererPlayHost host(shell, *g, record);
  StageAttempt attempt(*g, record, host, 110);

  // Stage 1: start (3, 2), baggage (3, 4), goal (3, 3): up, right, right, right, down, left.
  std::map<int, std::function<void()>> at;
  auto walk = [&](int dx, int dy) {
    window->WarpCursor(320 + dx, 180 + dy);
    window->InjectKey(0x01, true);
    g->walkHeld = 1;
  };
  auto stop = [&] {
    window->InjectKey(0x01, false);
    g->walkHeld = 0;
  };
  shell.presented = [&](int frame) {
    if (frame == 100) Save(out + "play_hud.png");
    if (frame == 140) Save(out + "play_pause.png");
    if (attempt.clearing() && g->clearCounter > 200 && g->pauseStep == 0) {
      static bool saved = false;
      if (!saved) Save(out + "play_clear.png");
      saved = true;
    }
  };
  shell.afterFrame = [&](int frame) {
    auto it = at.find(frame);
    if (it != at.end()) it->second();
  };
  at[110] = [&] { g->playState = 2; };
  at[130] = [&] { window->WarpCursor(320, 180); };
  at[150] = [&] { g->playState = 1; };
  int frames = 0;
  const bool loaded = attempt.Load();
  // Mouse directions at the start yaw: left of the centre walks right, right of it walks left,
  // above walks down, below walks up.
  at[160] = [&] { walk(0, 100); };
  at[180] = [&] { stop(); walk(-100, 0); };
  at[220] = [&] { stop(); walk(-100, 0); };
  at[240] = [&] { stop(); walk(0, -100); };
  at[260] = [&] { stop(); walk(100, 0); };
  at[280] = [&] { stop(); };
  while (loaded && attempt.Frame() && ++frames < 2000) {
  }
  std::printf("frames %d stage %d steps %d\n", shell.frame, g->stageNumber, g->stepCount);
  ReleaseAndDeleteRenderer();
  win::SetMainGameWindow(nullptr);
  return loaded ? 0 : 1;
}
