/*
 * Finds a cell code's model index in the playing stage's world table.
 */
#include "game/puzzle/model_table.h"

#include "game/game_state.h"

int32_t CellModelIndex(const GameState& g, int code, int kind) { return CellModelIndex(g.stage.image.world, code, kind); }
