#pragma once
// The occluders of a stage in the order the renderer registers them (and numbers the drawn
// occluders): per cell row by row the wall, then block layers 1 to 3; then the filled goal spots.
#include <cstdint>
#include <vector>

struct GameState;

struct OccluderEntry {
  int32_t model;  // model handle
  float x, y, z;
};

// Replaces `out` with the registrations made from the current layers.
void ListOccluders(const GameState& g, std::vector<OccluderEntry>& out);
