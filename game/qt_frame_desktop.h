#pragma once
// The game window's desktop services on Qt: message boxes and the language dialog.
#include "game/main_frame.h"

FrameDesktop QtFrameDesktop();
