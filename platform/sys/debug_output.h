#pragma once
// Diagnostic lines for the developer: written to the standard error stream as they are. Tests
// may catch them instead.
#include <functional>
#include <string>

void DebugOutput(const std::string& text);
// printf-style.
void DebugOutputF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The line only the first time `cause` is given in this run: for faults met again every frame.
void DebugOutputOnce(const std::string& cause, const std::string& text);

// Tests and tools: every line goes to `sink` instead (an empty function restores stderr).
// Returns the sink it replaces, so that a caller can put it back.
std::function<void(const std::string&)> SetDebugOutputSink(std::function<void(const std::string&)> sink);
