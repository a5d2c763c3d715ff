#pragma once
// Search over the resting states of a stage, counted in player inputs (walks and waits alike):
// breadth-first for the solution of fewest inputs or every state reachable within limits, or
// best-first for a solution soon.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devtools/solver/board.h"
#include "devtools/solver/step.h"

namespace solver {

// The defaults end on any stage within seconds to tens of seconds and a few hundred MB: the
// shipped stages that breadth-first search can solve at all fit within them.
struct Limits {
  int maxMoves = 400;             // inputs of the deepest state searched
  size_t maxStates = 3'000'000;   // states kept (about 100 bytes each)
  uint64_t maxWork = 3'000'000'000;  // cells handled (see Solution::work): the search's time
  bool waits = true;              // wait for arrow turns, on stages with arrow baggage
  int weight = 0;                 // 0: breadth-first, the solution of fewest inputs; above 0:
                                  // best-first by inputs plus this many times the baggage's distance
                                  // to the goal spots, a solution found sooner but not always the
                                  // fewest inputs
};

enum class Verdict {
  kSolved,
  kClearedAtStart,  // every goal spot holds baggage before the first move
  kDead,            // every reachable state was searched: no solution
  kGaveUp,          // a limit was reached first
};
const char* VerdictName(Verdict v);

// The limit that ended a search early.
enum class Limit { kNone, kMoves, kStates, kWork };
const char* LimitName(Limit l);

struct Solution {
  Verdict verdict = Verdict::kGaveUp;
  std::vector<Action> actions;
  int steps = 0;           // moves the game counts as steps
  int pushes = 0;
  int waits = 0;
  size_t states = 0;       // states found
  int depth = 0;           // inputs of the deepest state found
  size_t engineMoves = 0;  // moves worked out by the rules engine
  // Cells handled: the board's cells for every state expanded, plus the grid's cells for every
  // tick the rules engine ran. Counts the search's time on any stage, whatever its size.
  uint64_t work = 0;
  Limit limit = Limit::kNone;  // what ended the search when it gave up
};

Solution Solve(const Board& b, const Limits& limits);

// Every state reachable within the limits, in order of inputs: `visit` sees each once, with the
// inputs that first reached it and the move that did (nullptr for the start), and returns false
// to stop. True when every reachable state was seen; `cutBy` (optional) receives the limit that
// ended it early.
using Visit = std::function<bool(const SearchState& s, int moves, const StepResult* how)>;
bool Explore(const Board& b, const Limits& limits, const Visit& visit, size_t* states = nullptr,
             Limit* cutBy = nullptr);

// Plays actions from the start: the state after each, and what each move did. False when an
// action leads nowhere (the player falls, or the game does not settle).
bool PlayActions(const Board& b, const std::vector<Action>& actions, std::vector<SearchState>* states,
                 std::vector<StepResult>* results);

// Keys of states, kept once each, numbered from 0 in the order they came.
class StateStore {
 public:
  StateStore();
  // The number of `key`, adding it when it is new.
  uint32_t Intern(const std::string& key, bool& added);
  const uint8_t* Key(uint32_t id) const { return arena_.data() + start_[id]; }
  size_t size() const { return start_.size() - 1; }

 private:
  static uint64_t Hash(const uint8_t* p, size_t n);
  bool Equal(uint32_t id, const std::string& key) const;
  void Grow();

  std::vector<uint8_t> arena_;
  std::vector<uint64_t> start_;  // where key i starts; the last entry is the arena's end
  std::vector<uint32_t> table_;  // id + 1, 0 for an empty slot
};

}  // namespace solver
