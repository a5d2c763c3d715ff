#include "render/tests/headless_renderer.h"

#include "platform/sys/debug_output.h"
#include "render/dxsystem_dx11.h"
#include "render/settings_record.h"

bool StartHeadlessRenderer(int width, int height, win::GameWindow*& window, std::string& log) {
  SetSaveDataDefaults(RendererRecord());
  RendererRecord().screenWidth = width;
  RendererRecord().screenHeight = height;
  window = win::CreateHiddenWindow(width, height, &log).release();
  if (window == nullptr) return false;
  win::SetMainGameWindow(window);
  SetDebugOutputSink([&log](const std::string& s) { log += s; });
  g_pDXSystem = new dxsystem_dx11();
  bool ok = g_pDXSystem->init();
  SetDebugOutputSink({});
  return ok;
}

void StopHeadlessRenderer(win::GameWindow*& window) {
  ReleaseAndDeleteRenderer();
  win::SetMainGameWindow(nullptr);
  delete window;
  window = nullptr;
}
