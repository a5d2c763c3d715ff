// Pictures of stage play on the real renderer, headless: the HUD and minimap, the pause menu
// and the clear. Usage: stage_play_capture OUTDIR [LANGUAGE] [STAGE]. Plays the archive's stage 1
// (or STAGE, with pictures of its start only) with a scripted player (not a test). The record
// beside the programs is left as it is.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "archive/exe_dir.h"
#include "game/play/stage_attempt.h"
#include "game/stage_play_offscreen.h"
#include "render/hidden_renderer.h"
#include "render/screenshot.h"
#include "platform/window/window.h"
#include "render/settings_record.h"

constexpr int kW = 1600, kH = 900;  // the game's smallest window

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: stage_play_capture OUTDIR [LANGUAGE] [STAGE]\n");
    return 2;
  }
  std::string out, why;
  if (!PictureFolder(argv[1], out, &why)) {
    std::fprintf(stderr, "stage_play_capture: %s cannot take the pictures: %s\n", argv[1], why.c_str());
    return 2;
  }
  const int language = argc > 2 ? std::atoi(argv[2]) : 1;
  const int stage = argc > 3 ? std::atoi(argv[3]) : 1;
  // The programs and the data lie in the build's bin folder, beside this one.
  SetExeDirectoryOverride(GetExeDirectory() + "../bin/");
  SaveData& record = RendererRecord();
  SetSaveDataDefaults(record);
  record.language = static_cast<uint16_t>(language);
  std::unique_ptr<win::GameWindow> window;
  std::string log;
  if (!StartHiddenRenderer(kW, kH, window, log)) {
    std::fprintf(stderr, "%s\n", log.c_str());
    return 1;
  }
  LoadModelsAndPictures(language);

  std::unique_ptr<GameState> g(new GameState);
  g->ticks = 1;
  g->stageNumber = stage;
  ScriptShell shell(*g);
  OffscreenPlayHost host(shell, *g, record);  // the clear leaves the developer's record alone
  StageAttempt attempt(*g, record, host, 110);

  // Stage 1 is three steps right; at the start yaw the pointer left of the centre walks right.
  std::map<int, std::function<void()>> at;
  auto walk = [&](int dx, int dy) {
    window->WarpCursor(kW / 2 + dx, kH / 2 + dy);
    window->InjectKey(0x01, true);
    g->walkHeld = 1;
  };
  bool clearSaved = false;
  PictureTally pictures;
  auto save = [&](const std::string& path) { pictures.Note(path, SaveFrame(path)); };
  shell.presented = [&](int frame) {
    if (frame == 100) save(out + "play_hud.png");
    if (frame == 140) save(out + "play_pause.png");
    if (!clearSaved && attempt.clearing() && g->clearCounter > 200 && g->pauseStep == 0) {
      save(out + "play_clear.png");
      clearSaved = true;
    }
  };
  at[110] = [&] { g->playState = PLAY_PAUSE_MENU; };
  at[130] = [&] { window->WarpCursor(kW / 2, kH / 2 + 50); };
  at[150] = [&] { g->playState = PLAY_PLAYING; };
  at[160] = [&] { walk(-300, 0); };
  shell.between = [&](int frame) {
    auto it = at.find(frame);
    if (it != at.end()) it->second();
    if (g->walkHeld != 0 && g->stepCount >= 3) {
      window->InjectKey(0x01, false);
      g->walkHeld = 0;
    }
  };
  int frames = 0;
  const bool loaded = attempt.Load();
  // Other stages are only looked at: their start, the HUD and the pause menu.
  while (loaded && attempt.Frame() && ++frames < (stage == 1 ? 2000 : 160)) {
  }
  std::printf("frames %d stage %d steps %d %s\n", shell.frame, g->stageNumber, g->stepCount, shell.log.c_str());
  StopHiddenRenderer(window);
  // Stage 1 is played to its clear; the others show the HUD and the pause menu.
  const bool all = pictures.Report("stage_play_capture", stage == 1 ? 3 : 2);
  return loaded && all ? 0 : 1;
}
