/*
 * Builds candidate stages from a template and ranks them. Generate hands out try numbers to a pool
 * of threads. Each try shuffles the template's free plain cells with a generator seeded from the
 * options' seed and the try number, then places walls, a start if the template has none, and
 * baggage off corner cells. If needed, it picks goal spots by exploring where the baggage can be
 * pushed. The layout is solved, replayed through the rules engine by MakeScript to learn which
 * cells were touched, and scored by CountSpecialCells. Finished tries are merged under one mutex
 * into a list ordered by Better and trimmed to options.keep.
 */
#include "devtools/solver/generate.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>

#include "devtools/solver/script.h"

namespace solver {
namespace {

// A cell counts as blocked if it is outside the grid, holds any wall, or has no floor.
bool Blocks(const StageImage& s, int r, int c) {
  return !InGrid(r, c) || s.wall[r][c] != WALL_NONE || s.floor[r][c] == FLOOR_NONE;
}

// A plain cell from which baggage could never be pushed away: a corner of two blocked sides.
bool Corner(const StageImage& s, int r, int c) {
  // Corners need one blocked side on each axis. For example, a wall above plus a missing floor to
  // the left makes a corner, while walls above and below alone do not.
  return (Blocks(s, r - 1, c) || Blocks(s, r + 1, c)) && (Blocks(s, r, c - 1) || Blocks(s, r, c + 1));
}

// The goal spots for a stage without any: the cells of the set of baggage cells that takes the
// most moves to reach, all on `allowed` cells (grid cells; empty: plain floor) and none where
// baggage starts. False when there is none.
// `cut` receives the limit that ended the exploration early.
bool PlaceGoals(StageImage& img, const Limits& limits, const std::vector<bool>& allowed, Limit& cut) {
  const Board board(img);
  std::unordered_map<std::string, int> first;
  std::string key, farthest;
  int most = 0;
  // Explore reports each state once, with the inputs that first reached it. The baggage key
  // therefore keeps the fewest inputs of any state with that set of baggage cells, whatever the
  // player's position.
  Explore(board, limits, [&](const SearchState& s, int moves, const StepResult*) {
    for (int i = 0; i < board.size(); ++i) {
      const bool holds = s.bag[i] > 0 || IsCaptured(s.wall[i]);
      if (!holds) continue;
      const int gr = board.row0() + board.Row(i), gc = board.col0() + board.Col(i);
      const bool may = allowed.empty() ? img.floor[gr][gc] == FLOOR_PLAIN : allowed[gr * kGridSize + gc];
      // Returning true skips only this state and lets the exploration go on. Because start cells
      // are refused, the start state never qualifies when the stage has baggage.
      if (!may || img.baggage[gr][gc] != BAGGAGE_NONE) return true;
    }
    EncodeBaggage(board, s, key);
    // An empty key means no baggage at all. A key already in `first` was reached sooner by another
    // player position.
    if (key.empty() || !first.emplace(key, moves).second) return true;
    // The strict comparison keeps the earliest-found set among those tied for the most inputs.
    if (moves > most) most = moves, farthest = key;
    return true;
  }, nullptr, &cut);
  if (farthest.empty()) return false;
  // The key holds two bytes per baggage cell, low byte first. For example, bytes 5 and 1 name
  // board cell 5 | 1 << 8 = 261, which is then turned into grid coordinates.
  for (size_t k = 0; k + 1 < farthest.size(); k += 2) {
    const int i = static_cast<uint8_t>(farthest[k]) | static_cast<uint8_t>(farthest[k + 1]) << 8;
    img.floor[board.row0() + board.Row(i)][board.col0() + board.Col(i)] = FLOOR_GOAL;
  }
  return true;
}

// Orders candidates by more actions first, then more special cells used, then the lower try
// number. The final tie-break gives the same order whichever thread finished first.
bool Better(const Candidate& a, const Candidate& b) {
  if (a.solution.actions.size() != b.solution.actions.size())
    return a.solution.actions.size() > b.solution.actions.size();
  if (a.used != b.used) return a.used > b.used;
  return a.seed < b.seed;
}

// One try; false when it made nothing usable, with `cut` naming the limit that ended its search
// (Limit::kNone when none did).
bool Try(const StageImage& templ, const GenerateOptions& o, int seed, Candidate& out, Limit& cut) {
  cut = Limit::kNone;
  // The layout depends only on the template, the options and the try number. For example, seed 1
  // and try 2 seed the generator with 1000005.
  std::mt19937 rng(o.seed * 1000003u + static_cast<uint32_t>(seed));
  StageImage img = templ;
  // Free cells are plain floor with no wall, no baggage and not the start. Walls, start and
  // baggage all take cells from this one shuffled list, so they never overlap.
  std::vector<std::pair<int, int>> plain;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c)
      if (img.floor[r][c] == FLOOR_PLAIN && img.wall[r][c] == WALL_NONE && img.baggage[r][c] == BAGGAGE_NONE &&
          (r != img.startRow || c != img.startColumn))
        plain.emplace_back(r, c);
  std::shuffle(plain.begin(), plain.end(), rng);
  size_t next = 0;
  for (int k = 0; k < o.walls && next < plain.size(); ++k, ++next) img.wall[plain[next].first][plain[next].second] = WALL_SOLID;
  // A start is only chosen when the template's start lies outside the grid.
  if (!InGrid(img.startRow, img.startColumn)) {
    if (next >= plain.size()) return false;
    img.startRow = static_cast<int8_t>(plain[next].first);
    img.startColumn = static_cast<int8_t>(plain[next].second);
    ++next;
  }
  // `next` advances on every cell looked at, but `k` only when baggage is placed, so corner cells
  // are passed over. If bags is 0, the template's baggage stays as it is.
  for (int k = 0; k < o.bags; ++next) {
    if (next >= plain.size()) return false;
    const auto [r, c] = plain[next];
    if (Corner(img, r, c)) continue;
    img.baggage[r][c] = BAGGAGE_PLAIN;
    ++k;
  }
  // Goal spots of the template stay, unless they only mark where goal spots may go.
  std::vector<bool> allowed;
  bool hasGoal = false;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      if (img.floor[r][c] != FLOOR_GOAL) continue;
      hasGoal = true;
      // With chooseGoals, template goal cells become plain floor and are marked allowed. If there
      // are none, `allowed` stays empty and PlaceGoals falls back to plain floor.
      if (!o.chooseGoals) continue;
      allowed.resize(kGridCells);
      allowed[r * kGridSize + c] = true;
      img.floor[r][c] = FLOOR_PLAIN;
    }
  if ((!hasGoal || o.chooseGoals) && !PlaceGoals(img, o.limits, allowed, cut)) return false;
  // A limit met while placing goals does not spoil a try that did get goals. Only the solver's
  // limit is reported from here on.
  cut = Limit::kNone;

  const Board board(img);
  out.image = img;
  out.seed = seed;
  out.solution = Solve(board, o.limits);
  cut = out.solution.limit;
  if (out.solution.verdict != Verdict::kSolved) return false;
  const ScriptCheck check = MakeScript(board, out.solution.actions);
  if (!check.ok) return false;
  CountSpecialCells(img, check.touched, out.special, out.used);
  // With useAll, a candidate whose solution misses any special cell is dropped.
  return !o.useAll || out.used == out.special;
}

}  // namespace

// Flood fill from the start using a stack. A cell may be pushed more than once but is only marked
// the first time it is popped. It passes everything except solid walls and magnets, floorless
// cells included. A start outside the grid leaves every cell false.
std::vector<bool> InPlayCells(const StageImage& image) {
  std::vector<bool> inPlay(kGridCells, false);
  std::vector<int> todo;
  if (InGrid(image.startRow, image.startColumn)) todo.push_back(image.startRow * kGridSize + image.startColumn);
  while (!todo.empty()) {
    const int cell = todo.back();
    todo.pop_back();
    const int r = cell / kGridSize, c = cell % kGridSize;
    if (inPlay[cell] || image.wall[r][c] == WALL_SOLID || image.wall[r][c] == WALL_MAGNET) continue;
    inPlay[cell] = true;
    if (r > 0) todo.push_back(cell - kGridSize);
    if (r < kGridSize - 1) todo.push_back(cell + kGridSize);
    if (c > 0) todo.push_back(cell - 1);
    if (c < kGridSize - 1) todo.push_back(cell + 1);
  }
  return inPlay;
}

void CountSpecialCells(const StageImage& image, const std::vector<bool>& touched, int& special, int& used) {
  special = used = 0;
  const std::vector<bool> inPlay = InPlayCells(image);
  auto at = [&](const std::vector<bool>& v, int r, int c) { return InGrid(r, c) && v[r * kGridSize + c]; };
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      const int floor = image.floor[r][c], wall = image.wall[r][c];
      bool reached = false;
      // Magnets are never in play themselves, so one counts when any neighbour is in play. It is
      // used when any neighbour was touched.
      if (wall == WALL_MAGNET) {
        if (!at(inPlay, r - 1, c) && !at(inPlay, r + 1, c) && !at(inPlay, r, c - 1) && !at(inPlay, r, c + 1)) continue;
        reached = at(touched, r - 1, c) || at(touched, r + 1, c) || at(touched, r, c - 1) || at(touched, r, c + 1);
      } else if ((wall == WALL_PASSABLE || (wall == WALL_NONE && floor > FLOOR_GOAL)) && at(inPlay, r, c)) {
        reached = at(touched, r, c);
      } else {
        continue;
      }
      ++special;
      used += reached;
    }
}

std::vector<Candidate> Generate(const StageImage& templ, const GenerateOptions& options,
                                const std::function<void(int done, const Candidate* made)>& progress,
                                GenerateTally* tally) {
  GenerateTally counted;
  std::vector<Candidate> best;
  std::mutex lock;
  std::atomic<int> nextTry{0};
  int done = 0;
  auto work = [&] {
    // The atomic counter gives each try number from 0 to tries - 1 to exactly one thread. Try
    // itself runs outside the lock.
    for (int t; (t = nextTry++) < options.tries;) {
      Candidate c;
      Limit cut = Limit::kNone;
      const bool made = Try(templ, options, t, c, cut);
      std::lock_guard<std::mutex> hold(lock);
      ++done;
      counted.made += made;
      // Only failed tries are counted by limit. The cut array has one slot per Limit value.
      if (!made && cut != Limit::kNone) ++counted.cut[static_cast<int>(cut)];
      if (made) {
        best.push_back(c);
        // The list is re-sorted after each insertion and the worst entry dropped, so it never
        // holds more than keep entries. With keep 0 it stays empty.
        std::sort(best.begin(), best.end(), Better);
        if (static_cast<int>(best.size()) > options.keep) best.pop_back();
      }
      // Progress is called while the lock is held, so its calls never overlap.
      if (progress) progress(done, made ? &c : nullptr);
    }
  };
  std::vector<std::thread> pool;
  // The calling thread is one of the workers, so threads ≤ 1 runs every try on the caller alone.
  for (int k = 1; k < std::max(1, options.threads); ++k) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  if (tally != nullptr) *tally = counted;
  return best;
}

}  // namespace solver
