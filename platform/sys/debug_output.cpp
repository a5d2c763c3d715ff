/*
 * Routes debug text to a replaceable sink, or to stderr when none is set, under one mutex so that
 * swapping the sink never overlaps a write. DebugOutputF formats into a 1024-byte buffer, so
 * longer text is cut off. DebugOutputOnce passes on a text only the first time its cause is seen.
 */
#include "platform/sys/debug_output.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace {
std::mutex g_mutex;
std::function<void(const std::string&)> g_sink;
}  // namespace

void DebugOutput(const std::string& text) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_sink) {
    g_sink(text);
    return;
  }
  std::fputs(text.c_str(), stderr);
}

void DebugOutputF(const char* format, ...) {
  char buf[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  DebugOutput(buf);
}

void DebugOutputOnce(const std::string& cause, const std::string& text) {
  static std::mutex mutex;
  static std::set<std::string> said;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // insert reports false for a cause already in the set, so a repeat returns with no output; its
    // mutex is released before DebugOutput takes g_mutex.
    if (!said.insert(cause).second) return;
  }
  DebugOutput(text);
}

std::function<void(const std::string&)> SetDebugOutputSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // After the swap the parameter holds the previous sink, which is returned so the caller can
  // restore it.
  std::swap(g_sink, sink);
  return sink;
}
