#pragma once
// The stage's models by handle, and the model that draws a cell code.
#include <array>
#include <cstdint>
#include <string>

#include "formats/stage_file.h"  // World

inline constexpr int kModelTableSize = 171;

enum CellModelKind : int {
  MODEL_KIND_BLOCK = 0,    // ground, wall, block layers 1 to 3, goalLayer
  MODEL_KIND_FLOOR = 1,
  MODEL_KIND_BAGGAGE = 2,
};

// The parts of a world block: entry WorldEntry(world, slot), slot 1 to 19. Slot 0 is the block's
// base, which no cell draws (nor any other positive multiple of ten).
enum WorldSlot : int {
  SLOT_BASE = 0,
  SLOT_BLOCK = 1,          // wall, ground, blocks, plain floor, warp
  SLOT_GOAL = 2,
  SLOT_SPRING = 3,
  SLOT_ICE = 4,            // Brick Street only
  SLOT_ONE_WAY_UP = 5,     // floor 5: points to row - 1
  SLOT_ONE_WAY_LEFT = 6,   // floor 6: points to column - 1
  SLOT_ONE_WAY_DOWN = 7,   // floor 7: points to row + 1
  SLOT_ONE_WAY_RIGHT = 8,  // floor 8: points to column + 1
  SLOT_CRACKED = 9,
  SLOT_WALK_FRAME = 10,    // Brick Street only
  SLOT_ARROW_UP = 11,      // arrow baggage 2
  SLOT_ARROW_LEFT = 12,
  SLOT_ARROW_DOWN = 13,
  SLOT_ARROW_RIGHT = 14,
  SLOT_MAGNET = 15,
  SLOT_BAGGAGE = 16,       // plain baggage, filled hole
  SLOT_GOAL_MARKER = 17,   // Brick Street only
  SLOT_BELT_ROWS = 18,     // belts 10 and 12, belt reversal: turns about z
  SLOT_BELT_COLUMNS = 19,  // belts 11 and 13: turns about x
};

inline constexpr int kWorldBlockBase = 10;  // the first world's base entry
inline constexpr int kWorldBlockSize = 20;  // entries from one world's base to the next

inline constexpr int WorldEntry(int world, int slot) { return kWorldBlockBase + kWorldBlockSize * world + slot; }

// The world and the slot of a world block entry (entries below the first base give -1).
inline constexpr int WorldOfEntry(int j) { return j < kWorldBlockBase ? -1 : (j - kWorldBlockBase) / kWorldBlockSize; }
inline constexpr int SlotOfEntry(int j) { return j < kWorldBlockBase ? -1 : (j - kWorldBlockBase) % kWorldBlockSize; }

// The character: the resting pose, and the twelve walk frames in walk order. The eleventh lies in
// Brick Street's walk-frame slot, the twelfth at the second world block's base.
inline constexpr int kRestingModel = 0;
inline constexpr std::array<int, 12> kWalkFrameModels = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, WorldEntry(WORLD_BRICK_STREET, SLOT_WALK_FRAME),
    WorldEntry(WORLD_ICE_AND_SNOW, SLOT_BASE)};

// File name of model handle j (0 to 170); empty for an empty entry or a j outside the table.
const std::string& ModelTableName(int j);

// The model handle for a cell code of a layer kind in a world: 0 or a positive multiple of 10
// draws nothing, a negative result draws the negated model see-through. Codes, kinds and
// worlds outside the tables give 0.
int32_t CellModelIndex(int world, int code, int kind);

// Whether a result of CellModelIndex draws something.
inline bool DrawsModel(int32_t m) { return m != 0 && !(m > 0 && m % 10 == 0); }

// The character model: the resting pose with motion off, else the walk frame's entry.
int32_t PlayerModelIndex(int motion, int walkFrame);

// The walk frame (0 to 11) that model handle j shows, or -1 when it is no walk frame.
inline constexpr int WalkFrameOfModel(int32_t j) {
  for (int f = 0; f < int(kWalkFrameModels.size()); ++f)
    if (kWalkFrameModels[f] == j) return f;
  return -1;
}

// The character models: the resting pose and the twelve walk frames.
inline constexpr bool IsCharacterModel(int32_t j) { return j == kRestingModel || WalkFrameOfModel(j) >= 0; }

// Whether model handle j is left empty: the walk frames while motion is off (the resting pose
// is always loaded).
inline constexpr bool ModelLeftEmpty(int32_t j, int motion) { return WalkFrameOfModel(j) >= 0 && motion != 1; }
