#pragma once
// What the model generator needs to know about the game's model table (names, handles, slots,
// CellModelIndex and the character models come from the game's own table).
#include <string>

#include "formats/model_table.h"

inline constexpr int kModelNameMax = 29;  // characters, without the terminator

// Walk frame 0..11 of a character entry (the resting pose gives -1, other entries -2).
int WalkFrameOfEntry(int index);
