#include "devtools/marv3tool/render_session.h"

#include <QString>
#include <QtGlobal>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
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
  options.Value("--size", what, [&width, &height, what](const std::string& v) {
    return ParseSize(v, width, height) ? std::string() : what;
  });
}

void AddLanguageOption(Options& options, long long& language) { options.Number("--language", 0, 11, language); }

RenderSession::~RenderSession() { StopHiddenRenderer(window_); }

bool RenderSession::Start(std::string& error) {
  const SaveData& record = RendererRecord();
  return StartHiddenRenderer(record.screenWidth, record.screenHeight, window_, error);
}

bool RenderSession::SavePng(const std::string& path, int& width, int& height, std::string& why) {
  std::vector<uint8_t> rgba;
  if (g_pDXSystem == nullptr || !CaptureBackBuffer(*g_pDXSystem, rgba, width, height))
    return why = "cannot read the back buffer", false;
  return WritePng(path, width, height, rgba, &why);
}

void PrepareDrawingCommand() {
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr)
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  InstallTerminationHandlers();
}

namespace {

// The first lines are kept, up to this size: a line said every frame must not grow without end.
constexpr size_t kMaxHeldBytes = 64 * 1024;

std::mutex g_heldMutex;
std::string g_held;
size_t g_droppedLines = 0;

void Hold(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_heldMutex);
  if (g_held.size() + line.size() > kMaxHeldBytes) {
    ++g_droppedLines;
    return;
  }
  g_held += line;
  if (!line.empty() && line.back() != '\n') g_held += '\n';
}

void HoldQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  const std::string line = message.toStdString();
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", line.c_str());  // the process ends next
    return;
  }
  Hold(line);
}

}  // namespace

HeldDiagnostics::HeldDiagnostics() {
  SetDebugOutputSink(Hold);
  qInstallMessageHandler(HoldQtMessage);
}

HeldDiagnostics::~HeldDiagnostics() {
  qInstallMessageHandler(nullptr);
  SetDebugOutputSink({});
}

void HeldDiagnostics::Show() {
  std::lock_guard<std::mutex> lock(g_heldMutex);
  std::fputs(g_held.c_str(), stderr);
  if (g_droppedLines > 0) std::fprintf(stderr, "(%zu more lines)\n", g_droppedLines);
  g_held.clear();
  g_droppedLines = 0;
}

int StoppedOnRequest(const std::string& command, long long frames) {
  const int signal = TerminationSignal();
  std::fprintf(stderr, "marv3tool: %s: stopped by %s after %lld frames\n", command.c_str(),
               signal == SIGINT ? "SIGINT" : "SIGTERM", frames);
  return TerminationExitCode(signal);
}
