#pragma once
// The renderer started on a hidden window at a small back-buffer size, for GL tests.
#include <string>

#include "platform/window/window.h"

// Opens the window, makes it the main window and initialises g_pDXSystem at width x height
// (init's messages are kept in `log`). False when either fails.
bool StartHeadlessRenderer(int width, int height, win::GameWindow*& window, std::string& log);
// Releases and deletes the renderer and the window.
void StopHeadlessRenderer(win::GameWindow*& window);
