/*
 * Checks a solution by playing it in the real rules engine. MakeScript first replays the actions
 * through the search's stepper to get the states it expects. It then loads the stage into a fresh
 * game and runs each action, marking touched cells after every tick and writing one script line
 * per action. After each action it reads the rested game back into a search state and stops at the
 * first disagreement. ActionsOfScript reads such a script back into actions.
 */
#include "devtools/solver/script.h"

#include <memory>

#include "devtools/solver/engine.h"
#include "devtools/solver/search.h"

namespace solver {
namespace {

// Marks every cell where the player or a baggage (loose, captured or thrown) is.
void Touch(const GameState& g, std::vector<bool>& touched) {
  const StageImage& s = g.stage.image;
  // A player position outside the grid marks nothing.
  if (InGrid(g.playerRow, g.playerColumn)) touched[g.playerRow * kGridSize + g.playerColumn] = true;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c)
      if (s.baggage[r][c] > 0 || s.wall[r][c] > WALL_CAPTURED || s.block1[r][c] > FLYING_BAGGAGE)
        touched[r * kGridSize + c] = true;
}

std::string Describe(const Board& b, const SearchState& s) {
  // Board cells are shown in grid coordinates by adding the board's row0 and col0 offsets.
  std::string out = "player (" + std::to_string(b.row0() + b.Row(s.player)) + "," +
                    std::to_string(b.col0() + b.Col(s.player)) + ") baggage";
  for (int i = 0; i < b.size(); ++i)
    if (s.bag[i] > 0)
      out += " (" + std::to_string(b.row0() + b.Row(i)) + "," + std::to_string(b.col0() + b.Col(i)) + ")";
  return out;
}

bool SameState(const SearchState& a, const SearchState& b) {
  return a.player == b.player && a.floor == b.floor && a.wall == b.wall && a.bag == b.bag && a.counter == b.counter;
}

}  // namespace

ScriptCheck MakeScript(const Board& b, const std::vector<Action>& actions) {
  ScriptCheck out;
  out.touched.assign(kGridCells, false);
  std::vector<SearchState> expected;
  // A stepper failure is only reported once the engine has played up to the action where the
  // expected states run out.
  const bool searchable = PlayActions(b, actions, &expected, nullptr);
  std::unique_ptr<GameState> g(new GameState);
  RecordingHost host;
  host.keepHistory = false;
  LoadStage(*g, host, b.image());
  // The start positions count as touched before any tick runs.
  Touch(*g, out.touched);
  SearchState seen = b.startState();
  for (size_t i = 0; i < actions.size(); ++i) {
    const Action a = actions[i];
    // Refuses a wait when no arrow baggage is due to turn, because the wait would have no end.
    if (a == kWait && TicksToNextTurn(*g) == 0) {
      out.error = "action " + std::to_string(i + 1) + ": a wait with no arrow baggage to turn";
      return out;
    }
    // Every cell passed over counts as touched, so the ticks are watched one by one.
    const EngineStep step = RunEngineAction(*g, host, a, [&] { Touch(*g, out.touched); });
    out.ticks += step.ticks;
    // A walk line carries its letter before the tick count, and a wait has only the tick count.
    // For example, "R t21" and "t180".
    if (a != kWait) {
      out.script += ActionLetter(a);
      out.script += ' ';
    }
    out.script += 't';
    out.script += std::to_string(step.ticks);
    out.script += '\n';
    if (step.fell || !step.settled) {
      out.error = "action " + std::to_string(i + 1) + ": " + (step.fell ? "the player falls" : "play does not come to rest");
      return out;
    }
    if (!StoreState(b, *g, host, seen)) {
      out.error = "action " + std::to_string(i + 1) + ": the game leaves what the search can follow";
      return out;
    }
    // A failed replay, a missing expected state or any differing field ends the check at this
    // action.
    if (!searchable || i >= expected.size() || !SameState(seen, expected[i])) {
      out.error = "action " + std::to_string(i + 1) + ": the game has " + Describe(b, seen) +
                  (i < expected.size() ? ", the search " + Describe(b, expected[i]) : ", the search lost the way");
      return out;
    }
  }
  out.steps = g->stepCount;
  out.cleared = g->goalFilled == g->goalTotal;
  // A script that matched the search all the way is still not ok unless every goal spot is filled.
  out.ok = out.cleared;
  if (!out.cleared) out.error = "the stage is not cleared at the end";
  return out;
}

bool ActionsOfScript(const std::string& script, std::vector<Action>& actions, std::string* error) {
  std::vector<ScriptStep> steps;
  if (!ParseScript(script, steps, error)) return false;
  actions.clear();
  // A tick count right after a walk belongs to that walk. A tick count standing alone is a wait.
  bool afterWalk = false;
  for (const ScriptStep& s : steps) {
    switch (s.op) {
      case ScriptOp::Walk:
        actions.push_back(s.direction == WalkDirection::Up     ? kUp
                          : s.direction == WalkDirection::Down ? kDown
                          : s.direction == WalkDirection::Left ? kLeft
                                                               : kRight);
        afterWalk = true;
        break;
      case ScriptOp::Ticks:
        if (!afterWalk) actions.push_back(kWait);
        afterWalk = false;
        break;
      case ScriptOp::MoveBack:
        if (error != nullptr) *error = "the script takes a move back";
        return false;
    }
  }
  return true;
}

}  // namespace solver
