#pragma once
// What the model generator needs to know about the game's model table (names, handles,
// CellModelIndex and the character models come from the game's own table).
#include <string>

#include "formats/model_table.h"

inline constexpr int kModelNameMax = 29;  // characters, without the terminator

// Walk frame 0..11 of a character entry (entry 0 gives -1, other entries -2).
int WalkFrameOfEntry(int index);

// The parts of a world block: entry 10 + 20 * world + slot, slot 1 to 19.
enum WorldSlot : int {
  SLOT_BLOCK = 1,          // wall, ground, blocks, plain floor, warp
  SLOT_GOAL = 2,
  SLOT_SPRING = 3,
  SLOT_ICE = 4,            // world 0 only
  SLOT_ONE_WAY_UP = 5,     // floor 5: points to row - 1
  SLOT_ONE_WAY_LEFT = 6,   // floor 6: points to column - 1
  SLOT_ONE_WAY_DOWN = 7,   // floor 7: points to row + 1
  SLOT_ONE_WAY_RIGHT = 8,  // floor 8: points to column + 1
  SLOT_CRACKED = 9,
  SLOT_WALK_FRAME = 10,    // world 0 only
  SLOT_ARROW_UP = 11,      // arrow baggage 2
  SLOT_ARROW_LEFT = 12,
  SLOT_ARROW_DOWN = 13,
  SLOT_ARROW_RIGHT = 14,
  SLOT_MAGNET = 15,
  SLOT_BAGGAGE = 16,       // plain baggage, filled hole
  SLOT_GOAL_MARKER = 17,   // world 0 only
  SLOT_BELT_ROWS = 18,     // belts 10 and 12, belt reversal: turns about z
  SLOT_BELT_COLUMNS = 19,  // belts 11 and 13: turns about x
};

inline constexpr int WorldEntry(int world, int slot) { return 10 + 20 * world + slot; }
