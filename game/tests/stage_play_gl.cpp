/*
 * Starts a renderer on a hidden window sized and recorded in the settings, loads models and
 * pictures from the archive into it, and saves the back buffer as a PNG. StartStagePlayRenderer
 * must come before LoadModelsAndPictures and SaveFrame, which use g_pDXSystem. ScriptShell ends
 * each frame by calling the presented hook, then the between hook.
 */
#include "game/tests/stage_play_gl.h"

#include <vector>

#include "archive/libarc.h"
#include "game/puzzle/model_table.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/model_loader.h"
#include "render/pictures.h"
#include "render/screenshot.h"
#include "render/settings_record.h"

bool StartStagePlayRenderer(int width, int height, std::unique_ptr<win::GameWindow>& window, std::string& log) {
  RendererRecord().screenWidth = width;
  RendererRecord().screenHeight = height;
  window = win::CreateHiddenWindow(width, height, &log);
  if (!window) return false;
  win::SetMainGameWindow(window.get());
  window->SetFocusForTests(true);
  g_pDXSystem = new dxsystem_dx11();
  if (g_pDXSystem->init()) return true;
  log += "renderer failed to start";
  return false;
}

void StopStagePlayRenderer(std::unique_ptr<win::GameWindow>& window) {
  ReleaseAndDeleteRenderer();
  win::SetMainGameWindow(nullptr);
  window.reset();
}

void LoadModelsAndPictures(int language) {
  for (int j = 0; j < kModelTableSize; ++j) {
    const std::string& name = ModelTableName(j);
    // An empty table name still appends a model, so handle j stays entry j of the table.
    if (name.empty()) {
      AppendEmptyModel();
      continue;
    }
    libarc arc;
    // Each entry is extracted to a local file, loaded from there, and released before the next
    // one.
    const std::string local = arc.Extract(name);
    LoadModel(local);
    arc.Release();
  }
  for (int slot : {3, 4, 10, 11, 12, 13, 14, 15, 16, 17}) {
    const std::string name = TextureSlotPictureName(slot, language);
    // A slot with no picture name for this language keeps whatever it held.
    if (!name.empty()) Loadbmp(name, &g_pDXSystem->textureSlots[slot]);
  }
}

bool SaveFrame(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  return CaptureBackBuffer(*g_pDXSystem, rgba, w, h) && WritePng(path, w, h, rgba);
}

void ScriptShell::EndStageFrame() {
  g_.ticks = 1;
  EndScene();
  ++frame;
  // Presented runs before between, so it sees the finished frame still in the back buffer.
  if (presented) presented(frame);
  if (between) between(frame);
}

void ScriptShell::PointerPosition(int32_t& x, int32_t& y) {
  int sx = 0, sy = 0;
  // With no main window, the pointer reads as 0,0.
  if (win::GameWindow* w = win::GetMainGameWindow()) {
    w->GetCursorPos(sx, sy);
    w->ScreenToClient(sx, sy);
  }
  x = sx;
  y = sy;
}
