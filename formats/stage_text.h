#pragma once
// A readable text form of a stage, for writing stages by hand:
//
//   # comment                     (lines starting with '#')
//   world 3                       (0..7, required, once)
//   start 5 7                     (row, column; or "start none" for 255/255; required, once)
//   floor                         (a layer: floor, wall, baggage, ground, block1, block2, block3)
//   |..----..                     (one row per '|' line from row 0, one character per column)
//
// Missing rows, columns and layers are 0. ' ' and '.' are 0 in every layer. Characters:
//   floor:   - floor  G goal  S spring  I ice  ^ < v > one-way (up left down right)  C cracked
//            u r d l belts (up right down left)  H hole  F filled hole  X crumbling  W warp
//            R belt reversal
//   wall:    # wall  M magnet  P wall the player passes
//   baggage: B baggage  ^ < v > arrow baggage (up left down right)
//   ground, block1..3: # block
#include <string>

#include "formats/stage_file.h"

// Fills `image` (cleared first). False with "line N: what" in `error` on bad input.
bool ParseStageText(const std::string& text, StageImage& image, std::string* error);

// The text form of `image`: world, start and the layers that hold anything, each row without
// its trailing empty cells. False when a cell holds a code that has no character.
bool WriteStageText(const StageImage& image, std::string& text);
