#pragma once
// Checks on the rules from outside, by physical positions and by what happens with no input.
//
// Safety, after a tick: the player's body is never inside baggage or a wall, and rests only on a
// cell centre. Positions, not cells: the player and every crate are boxes of one cell.
// Liveness, from a state: with no input, every wait ends within kWaitBound ticks; a crate never
// hangs in the air or stays inside a wall.
#include <string>

#include "game/game_state.h"

// What is wrong with the player's body after a tick, or "" when nothing is. Baggage counts when
// it rests, slides, rides a belt, sinks, lands or flies below head height; a body that comes
// within a cell of the player on both axes, and in height, is inside it. One exception, the rules'
// own: a spring throws over a player who stands on the throw's first cell with no other way out,
// so its rising crate may pass the player's head.
std::string BodyFault(const GameState& g, float playerX, float playerZ);

// Ticks with no input that the liveness check runs.
inline constexpr int kSettleTicks = 300;
// No wait may last longer, unless it waits for the player to step aside: a belt or a throw whose
// destination the player stands on, or a spring whose throw would pass the player while the player
// has another way out.
inline constexpr int kWaitBound = 120;

// What still waits, hangs in the air or lies inside a wall when the rules run kSettleTicks ticks
// from this state with no input (a running move goes on to its end), or "" when nothing does.
// The state itself is not changed.
std::string LivenessFault(const GameState& g, float playerX, float playerZ);

// LivenessFault after every tick, at the cost of a few: with no input the rules are deterministic,
// so a state reached without input lies on the idle run checked before it. A check after every
// input and at least every kSettleTicks - kWaitBound ticks covers every tick.
class LivenessWatch {
 public:
  // A walk or Move back was given before the next tick.
  void Input() { due_ = true; }
  // After a tick: the fault found, or "".
  std::string AfterTick(const GameState& g, float playerX, float playerZ);
  int checks = 0;

 private:
  bool due_ = true;
  int sinceCheck_ = 0;
};
