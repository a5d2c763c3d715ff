#pragma once
// The game's settings-and-progress record in memory: one zero-filled instance for the whole
// program, filled by the start-up and read by the renderer (size, HDR, language, filtering,
// effects).
#include "formats/save_data.h"

extern SaveData g_saveData;
