/*
 * Loads stage play's models and pictures, saves the back buffer as a PNG, and drives the script
 * shell's frames. Each EndStageFrame sets the game's ticks, ends the scene, counts the frame, and
 * then calls presented and between in that order.
 */
#include "game/stage_play_offscreen.h"

#include <vector>

#include "formats/stage_file.h"
#include "game/model_table_load.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/pictures.h"
#include "render/screenshot.h"

StagePlayAssets LoadModelsAndPictures(int language) {
  StagePlayAssets result;
  LoadModelTable(1, [&](int j, bool loaded) {
    if (!loaded) result.missingModels.push_back(j);
  });
  auto load = [&](int slot) {
    const std::string name = TextureSlotPictureName(slot, language);
    if (!Loadbmp(name, &g_pDXSystem->textureSlots[slot])) result.missingPictures.push_back(name);
  };
  load(PICTURE_STAGE_CLEAR);
  load(PICTURE_FALL);
  for (int world = 0; world < kWorldCount; ++world) load(BackdropSlot(world));
  return result;
}

bool SaveFrame(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // The PNG is written only when the capture succeeded, using the size the capture reported.
  return CaptureBackBuffer(*g_pDXSystem, rgba, w, h) && WritePng(path, w, h, rgba);
}

void ScriptShell::EndStageFrame() {
  g_.ticks = ticksPerFrame;
  EndScene();
  ++frame;
  if (presented) presented(frame);
  if (between) between(frame);
}

void ScriptShell::PointerPosition(int32_t& x, int32_t& y) {
  int sx = 0, sy = 0;
  if (win::GameWindow* w = win::GetMainGameWindow()) {
    w->GetCursorPos(sx, sy);
    w->ScreenToClient(sx, sy);
  }
  // With no main window, the pointer reads as 0, 0.
  x = sx;
  y = sy;
}
