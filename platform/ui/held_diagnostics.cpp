/*
 * Holds diagnostic lines in memory while a HeldDiagnostics object exists. Its constructor routes
 * both the debug-output sink and Qt's message handler into Hold, which appends under a mutex. Show
 * writes the held text to stderr and empties it, while fatal Qt messages go straight to stderr.
 * The destructor restores Qt's default handler and clears the sink.
 */
#include "platform/ui/held_diagnostics.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/sys/debug_output.h"

namespace {

// The first lines are kept, up to this size: a line said every frame must not grow without end.
constexpr size_t kMaxHeldBytes = 64 * 1024;

std::mutex g_heldMutex;
std::string g_held;
size_t g_droppedLines = 0;

void Hold(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_heldMutex);
  // A line that would pass the limit is dropped whole and counted, not cut; a shorter line later
  // may still fit.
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
