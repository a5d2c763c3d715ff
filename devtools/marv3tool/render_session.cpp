#include "devtools/marv3tool/render_session.h"

#include <vector>

#include "devtools/marv3tool/cli.h"
#include "render/dxsystem_dx11.h"
#include "render/hidden_renderer.h"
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

RenderSession::~RenderSession() { StopHiddenRenderer(window_); }

bool RenderSession::Start(std::string& error) {
  const SaveData& record = RendererRecord();
  return StartHiddenRenderer(record.screenWidth, record.screenHeight, window_, error);
}

bool RenderSession::SavePng(const std::string& path, int& width, int& height) {
  std::vector<uint8_t> rgba;
  return g_pDXSystem != nullptr && CaptureBackBuffer(*g_pDXSystem, rgba, width, height) &&
         WritePng(path, width, height, rgba);
}
