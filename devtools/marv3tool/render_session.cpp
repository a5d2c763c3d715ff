#include "devtools/marv3tool/render_session.h"

#include <vector>

#include "devtools/marv3tool/cli.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/screenshot.h"
#include "render/settings_record.h"

bool ParseSize(const std::string& s, int& w, int& h) {
  size_t x = s.find('x');
  long long a = 0, b = 0;
  if (x == std::string::npos || !ParseInteger(s.substr(0, x), 16, 8192, a) || !ParseInteger(s.substr(x + 1), 16, 8192, b))
    return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

RenderSession::~RenderSession() {
  ReleaseAndDeleteRenderer();
  if (window_ != nullptr) win::SetMainGameWindow(nullptr);
}

bool RenderSession::Start(std::string& error) {
  const SaveData& record = RendererRecord();
  window_ = win::CreateHiddenWindow(record.screenWidth, record.screenHeight, &error);
  if (window_ == nullptr) {
    error = "no window: " + error;
    return false;
  }
  win::SetMainGameWindow(window_.get());
  g_pDXSystem = new dxsystem_dx11();
  g_pDXSystem->screenWidth = record.screenWidth;
  g_pDXSystem->screenHeight = record.screenHeight;
  if (!g_pDXSystem->init()) {
    error = "the renderer did not start";
    return false;
  }
  return true;
}

bool RenderSession::SavePng(const std::string& path, int& width, int& height) {
  std::vector<uint8_t> rgba;
  return g_pDXSystem != nullptr && CaptureBackBuffer(*g_pDXSystem, rgba, width, height) &&
         WritePng(path, width, height, rgba);
}
