#pragma once
// One player input from one resting state to the next. Walks, refused moves and pushes whose
// outcome is plain (onto floor, into holes, over the edge, slides over ice, magnets, warps, belt
// reversal with empty belts) are worked out directly at the level of whole moves; everything
// else (belts carrying baggage, springs, diagonal slides, anything whose timing arrow baggage
// could notice, baggage beside a magnet on the grid's outermost cells, a warp or belt reversal
// that the rules find the player on only as a walk ends) runs through the rules engine.
#include "devtools/solver/board.h"
#include "devtools/solver/engine.h"

namespace solver {

struct StepResult {
  bool cleared = false;   // every goal spot held baggage at some point of the move
  bool step = false;      // the move counts as a step (it was neither refused nor cut short)
  bool pushed = false;    // the player pushed baggage
  bool byEngine = false;  // the rules engine worked it out
  int ticks = 0;          // ticks until everything rests again
};

class Stepper {
 public:
  explicit Stepper(const Board& board);

  // `to` receives the state after the action from `from`. False when play cannot go on from
  // there (the player fell, or the game would not come to rest).
  bool Apply(const SearchState& from, Action a, SearchState& to, StepResult& r);

  // Every action through the rules engine (to compare the two).
  void set_engineOnly(bool on) { engineOnly_ = on; }

 private:
  enum class Outcome { kDone, kUnchanged, kLost, kEngine };
  Outcome Model(SearchState& s, Action a, StepResult& r) const;

  const Board& board_;
  EngineRunner engine_;
  bool engineOnly_ = false;
};

}  // namespace solver
