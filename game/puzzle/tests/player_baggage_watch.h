#pragma once
// Watches, tick after tick, that baggage and the player never share a cell.
#include <cstdint>
#include <string>

#include "game/game_state.h"

class PlayerBaggageWatch {
 public:
  // Takes the baggage layer as it is before the ticks to be watched.
  void Start(const GameState& g);
  // Call after every tick with the player's position; returns what broke, or "". It breaks when a
  // baggage is drawn within half a cell of the player, arrives on the player's cell, or, while no
  // move runs, rests on the player's cell or moves into it.
  std::string Check(const GameState& g, float playerX, float playerZ);

 private:
  int8_t before_[kGridSize][kGridSize] = {};
};
