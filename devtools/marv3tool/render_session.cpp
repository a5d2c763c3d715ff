/*
 * Sets up the headless renderer for the tool's drawing commands and parses the size and language
 * options those commands share. PrepareDrawingCommand runs first: it picks SDL's offscreen driver
 * when no display is named and installs the stop handlers. A RenderSession then starts the hidden
 * renderer at the record's screen size, and BackBufferPng reads back what was drawn through
 * g_pDXSystem.
 */
#include "devtools/marv3tool/render_session.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "devtools/marv3tool/cli.h"
#include "platform/sys/debug_output.h"
#include "platform/sys/termination.h"
#include "render/dxsystem_dx11.h"
#include "render/hidden_renderer.h"
#include "render/screenshot.h"
#include "render/settings_record.h"

bool ParseSize(const std::string& s, int& w, int& h) {
  size_t x = s.find('x');
  long long a = 0, b = 0;
  // The text is split at the first 'x', so "640x480" gives sides 640 and 480 (307200 pixels);
  // 4096x4096 passes each side's range but is 16777216 pixels, above kMaxPixels, and is refused. w
  // and h are only written on success.
  if (x == std::string::npos || !ParseInteger(s.substr(0, x), kMinSide, kMaxSide, a) ||
      !ParseInteger(s.substr(x + 1), kMinSide, kMaxSide, b) || a * b > kMaxPixels)
    return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

void AddSizeOption(Options& options, int& width, int& height) {
  const std::string what = "WxH, " + std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) +
                           " a side and at most " + std::to_string(kMaxPixels) + " pixels (3840x2160)";
  // The lambda holds width and height by reference, so they must outlive the parsing; it returns
  // an empty string on success and the description otherwise.
  options.Value("--size", what, [&width, &height, what](const std::string& v) {
    return ParseSize(v, width, height) ? std::string() : what;
  });
}

void AddLanguageOption(Options& options, long long& language) { options.Number("--language", 0, 11, language); }

// Runs even when Start was never called or failed, with whatever window_ holds.
RenderSession::~RenderSession() { StopHiddenRenderer(window_); }

bool RenderSession::Start(std::string& error) {
  const SaveData& record = RendererRecord();
  // The size comes from the renderer's record, so the caller sets screenWidth and screenHeight
  // there before calling.
  return StartHiddenRenderer(record.screenWidth, record.screenHeight, window_, error);
}

bool RenderSession::BackBufferPng(std::vector<uint8_t>& png, int& width, int& height, std::string& why) {
  std::vector<uint8_t> rgba;
  if (g_pDXSystem == nullptr || !CaptureBackBuffer(*g_pDXSystem, rgba, width, height))
    return why = "cannot read the back buffer", false;
  return EncodePng(width, height, rgba, png, &why);
}

void PrepareDrawingCommand() {
  // Only when none of the three is set: a driver the user chose or a named display is left to SDL.
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr)
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  InstallTerminationHandlers();
}

int StoppedOnRequest(const std::string& command, long long frames) {
  const int signal = TerminationSignal();
  // Any signal other than SIGINT is reported as SIGTERM.
  std::fprintf(stderr, "marv3tool: %s: stopped by %s after %lld frames\n", command.c_str(),
               signal == SIGINT ? "SIGINT" : "SIGTERM", frames);
  return TerminationExitCode(signal);
}
