/*
 * Keeps one process-wide handler that FailPoint asks by name; no point fails while none is
 * installed.
 */
#include "archive/failpoint.h"

namespace {
FailPointHandler g_handler = nullptr;
}

bool FailPoint(const char* point) { return g_handler != nullptr && g_handler(point); }

FailPointHandler SetFailPointHandler(FailPointHandler handler) {
  FailPointHandler old = g_handler;
  g_handler = handler;
  return old;
}
