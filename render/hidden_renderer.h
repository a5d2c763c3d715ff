#pragma once
// The renderer started on a hidden window for the tools and tests (with SDL's offscreen driver
// no display is needed): the record's size set, the window made the main game window with the
// keyboard focus, g_pDXSystem initialised.
#include <memory>
#include <string>

#include "platform/window/window.h"

// False when the window or the renderer cannot start, with what failed in `log`; the renderer's
// own diagnostic lines of its start are added to `log` in every case.
bool StartHiddenRenderer(int width, int height, std::unique_ptr<win::GameWindow>& window, std::string& log);
// Releases and deletes the renderer, then the window.
void StopHiddenRenderer(std::unique_ptr<win::GameWindow>& window);
