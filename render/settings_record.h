#pragma once
// The settings-and-progress record as the renderer reads it (size, HDR, language, filtering,
// effects): the process's record once the game window points the renderer at it, before that a
// zero-filled one of the renderer's own (tools and tests fill it).
#include "formats/save_data.h"

SaveData& RendererRecord();
// The record to read from now on; null returns to the renderer's own.
void SetRendererRecord(SaveData* record);
