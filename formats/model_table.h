#pragma once
// The stage's models by handle, and the model that draws a cell code.
#include <cstdint>
#include <string>

inline constexpr int kModelTableSize = 171;

enum CellModelKind : int {
  MODEL_KIND_BLOCK = 0,    // ground, wall, block layers 1 to 3, goalLayer
  MODEL_KIND_FLOOR = 1,
  MODEL_KIND_BAGGAGE = 2,
};

// File name of model handle j (0 to 170); empty for an empty entry or a j outside the table.
const std::string& ModelTableName(int j);

// The model handle for a cell code of a layer kind in a world: 0 or a positive multiple of 10
// draws nothing, a negative result draws the negated model see-through. Codes, kinds and
// worlds outside the tables give 0.
int32_t CellModelIndex(int world, int code, int kind);

// Whether a result of CellModelIndex draws something.
inline bool DrawsModel(int32_t m) { return m != 0 && !(m > 0 && m % 10 == 0); }

// The character model: entry 0 with motion off, else the walk frame's entry.
int32_t PlayerModelIndex(int motion, int walkFrame);

// The character models: the resting pose (0) and the twelve walk frames (1 to 10, 20 and 30).
inline bool IsCharacterModel(int32_t j) { return (j >= 0 && j <= 10) || j == 20 || j == 30; }
