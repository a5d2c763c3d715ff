/*
 * Starts the renderer on a hidden window and stops it again. Start-up sets the record's size and
 * makes the window the main game window with the focus. It then creates and initialises
 * g_pDXSystem while collecting that initialisation's debug lines into the log.
 */
#include "render/hidden_renderer.h"

#include <utility>

#include "platform/sys/debug_output.h"
#include "render/dxsystem_dx11.h"
#include "render/settings_record.h"

bool StartHiddenRenderer(int width, int height, std::unique_ptr<win::GameWindow>& window, std::string& log) {
  RendererRecord().screenWidth = width;
  RendererRecord().screenHeight = height;
  window = win::CreateHiddenWindow(width, height, &log);
  if (window == nullptr) {
    log = "no window: " + log;
    return false;
  }
  win::SetMainGameWindow(window.get());
  window->SetFocusForTests(true);
  std::string lines;
  // The sink captures `lines` by reference and is replaced by the previous one before `lines` goes
  // out of scope.
  auto previous = SetDebugOutputSink([&lines](const std::string& s) { lines += s; });
  g_pDXSystem = new dxsystem_dx11();
  const bool ok = g_pDXSystem->init();
  SetDebugOutputSink(std::move(previous));
  if (!ok) log += "the renderer did not start:\n";
  log += lines;
  return ok;
}

void StopHiddenRenderer(std::unique_ptr<win::GameWindow>& window) {
  // The renderer is released before the window it was started on.
  ReleaseAndDeleteRenderer();
  win::SetMainGameWindow(nullptr);
  window.reset();
}
