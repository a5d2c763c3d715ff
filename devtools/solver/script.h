#pragma once
// A solution as a replay script, made and checked by playing it through the rules engine from
// the stage's start, as the game would.
#include <string>
#include <vector>

#include "devtools/solver/board.h"

namespace solver {

struct ScriptCheck {
  bool ok = false;          // the engine agreed with the search after every action and cleared
  std::string script;       // one action a line: "R t21", "t180" for a wait
  std::string error;
  int ticks = 0;
  int steps = 0;            // steps the game counted
  bool cleared = false;     // every goal spot holds baggage at the end
  std::vector<bool> touched;  // per grid cell: the player or baggage was there at some tick
};

// Plays `actions` through the rules engine, each followed by the ticks until everything rests,
// and compares the result of each with the search's states.
ScriptCheck MakeScript(const Board& b, const std::vector<Action>& actions);

// The actions of a script written by MakeScript (walk letters and waits); false on other text.
bool ActionsOfScript(const std::string& script, std::vector<Action>& actions, std::string* error);

}  // namespace solver
