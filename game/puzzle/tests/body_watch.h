#pragma once
// Checks on the rules from outside, by the places things are seen at and by what happens with no
// input.
//
// Safety, after a tick: the player's body is never inside baggage or a wall, and rests only on a
// cell centre. The body is a box a cell wide and as tall as the character is drawn; every crate
// is a cube of one cell, where the rules put it and where it is drawn.
// Continuity, from one tick to the next: nothing jumps. A crate moves at most kCrateStepBound along
// each axis in a tick; the player kWalkStepBound (a warp aside, and Move back, which comes between
// ticks); a thrown crate never flies below the floor; a sinking crate goes straight down.
// Liveness, from a state: with no input, every wait ends within kWaitBound ticks; a crate never
// hangs in the air over a free cell or stays inside a wall.
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/puzzle/puzzle.h"
#include "game/puzzle/replay.h"

// A crate moves 0.6 a tick; where one move ends and the next begins in the same tick (a slide
// going on, a throw reaching the top of its arc over a cell later in the rules' pass) it moves
// twice that. Half a tick's travel is left for rounding.
inline constexpr float kCrateStepBound = 1.2f + 0.3f;
inline constexpr float kWalkStepBound = static_cast<float>(kWalkSpeed) + 0.01f;

// What is wrong with the player's body after a tick, or "" when nothing is.
std::string BodyFault(const GameState& g, float playerX, float playerZ);

// Continuity: call after every tick; `warped` when a warp moved the player in it, `movedBack` when
// Move back came since the last call. Returns what jumped, or "".
class MotionWatch {
 public:
  std::string AfterTick(const GameState& g, float playerX, float playerZ, bool warped, bool movedBack);

 private:
  bool started_ = false;
  float x_ = 0.0f, z_ = 0.0f;
  std::vector<CratePlace> last_;
};

// Ticks with no input that the liveness check runs.
inline constexpr int kSettleTicks = 300;
// No wait may last longer, unless it waits for the player to step aside. The longest wait for
// anything else is a spring or a throw waiting for baggage pushed into the void to sink away (20
// ticks of the push, 167 of sinking).
inline constexpr int kWaitBound = 200;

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

// The three checks after every tick of a run: safety and continuity always, liveness on request.
class RunWatch {
 public:
  explicit RunWatch(bool liveness) : liveness_(liveness) {}
  // A walk (or, `moveBack`, a move back) comes before the next tick.
  void Input(bool moveBack);
  // After a tick: "tick N: what is wrong", or "" (also after a fault was reported once).
  std::string AfterTick(const GameState& g, const RecordingHost& host);

 private:
  bool liveness_;
  bool movedBack_ = false;
  bool reported_ = false;
  MotionWatch motion_;
  LivenessWatch live_;
};
