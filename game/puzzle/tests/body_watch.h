#pragma once
// Checks, after a tick, where the player's body is: never inside baggage or a wall, resting only
// on a cell centre. Positions, not cells: the player and every crate are boxes of one cell.
#include <string>

#include "game/game_state.h"

// What is wrong with the player's body after a tick, or "" when nothing is. Baggage counts when
// it rests, slides, rides a belt, sinks, lands or flies below head height; a body that comes
// within a cell of the player on both axes, and in height, is inside it.
std::string BodyFault(const GameState& g, float playerX, float playerZ);
