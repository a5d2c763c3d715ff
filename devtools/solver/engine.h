#pragma once
// Player inputs run through the rules engine itself: a walk is started and the ticks run until
// everything has come to rest; a wait runs until the next arrow baggage turns.
#include <functional>
#include <memory>

#include "devtools/solver/board.h"
#include "game/puzzle/replay.h"

namespace solver {

// More ticks than any move needs to settle (a baggage sinking away takes 167).
inline constexpr int kSettleLimit = 3000;

struct EngineStep {
  int ticks = 0;
  int steps = 0;         // steps the game counted
  bool settled = false;  // everything rests again
  bool fell = false;     // the player fell
  bool cleared = false;  // every goal spot held baggage at some tick
};

// Ticks until the next turn of a loose arrow baggage (0 when there is none).
int TicksToNextTurn(const GameState& g);

// Starts the action on a game at rest and runs ticks until everything rests again: no move of
// the player, no pushed, sliding, carried, thrown or sinking baggage, and one more tick that
// changes no layer.
// `afterTick` (optional) is called after every tick.
EngineStep RunEngineAction(GameState& g, RecordingHost& host, Action a, const std::function<void()>& afterTick = {});

// Reads the board's cells of a game at rest into a state; false when something lies where the
// state cannot hold it (a throw in the air, baggage beyond the board, the player between cells).
bool StoreState(const Board& b, const GameState& g, const RecordingHost& host, SearchState& s);

// The rules engine playing search states: a state is put into a game state of its own, the
// action runs there and the result is read back.
class EngineRunner {
 public:
  explicit EngineRunner(const Board& board);
  ~EngineRunner();

  // False when play cannot go on from the result as the search sees it (the player fell, the
  // game did not come to rest, a throw stays in the air, baggage left the board, the player
  // stands between cells).
  bool Run(SearchState& s, Action a, EngineStep& step);

  // Puts a state into the game.
  void Load(const SearchState& s);

 private:
  const Board& board_;
  std::unique_ptr<GameState> g_;
  RecordingHost host_;
};

}  // namespace solver
