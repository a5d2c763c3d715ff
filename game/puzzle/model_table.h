#pragma once
// The model table, and the model that draws a cell code of the stage being played.
#include <cstdint>

#include "formats/model_table.h"

struct GameState;

int32_t CellModelIndex(const GameState& g, int code, int kind);
