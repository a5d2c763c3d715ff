/*
 * Searches the rested states of a stage. Search interns each state's encoded key in a StateStore,
 * and the store's id indexes parallel vectors of parent, action, cost and done. Run pops ids from
 * a Frontier, decodes them, applies every action through the Stepper, interns the results and
 * passes each new state to the visit callback. Solve stops at the first move that clears the stage
 * and rebuilds the path from parents, while Explore lets the caller decide. Limits on moves,
 * states and work end the search, and the first limit met is recorded.
 */
#include "devtools/solver/search.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <queue>

namespace solver {
namespace {

constexpr uint32_t kNoParent = UINT32_MAX;

// Moves the loose baggage still needs at least, each taking the nearest goal spot (a diagonal
// push covers a cell on both axes).
int Estimate(const Board& b, const SearchState& s) {
  // Uses Chebyshev distance to the nearest goal. For example, baggage at (2,3) and a goal at (5,4)
  // add max(3,1) = 3. A stage without goals adds nothing.
  int total = 0;
  for (int i = 0; i < b.size(); ++i) {
    if (s.bag[i] <= 0) continue;
    int nearest = 1 << 20;
    for (int g : b.goals())
      nearest = std::min(nearest, std::max(std::abs(b.Row(i) - b.Row(g)), std::abs(b.Col(i) - b.Col(g))));
    if (nearest < (1 << 20)) total += nearest;
  }
  return total;
}

// The states still to expand: in order of inputs, or with a weight, in order of inputs plus the
// weighted estimate.
class Frontier {
 public:
  explicit Frontier(int weight) : weight_(weight) {}
  // A weight of 0 uses a FIFO queue, which gives breadth-first order. Otherwise a min-heap orders
  // by cost plus weight times estimate. Pop must only be called when not empty.
  bool empty() const { return weight_ > 0 ? heap_.empty() : fifo_.empty(); }
  void Push(uint32_t id, int cost, int estimate) {
    if (weight_ > 0) heap_.push({cost + weight_ * estimate, seq_++, id});
    else fifo_.push_back(id);
  }
  uint32_t Pop() {
    uint32_t id;
    if (weight_ > 0) {
      id = heap_.top().id;
      heap_.pop();
    } else {
      id = fifo_.front();
      fifo_.pop_front();
    }
    return id;
  }

 private:
  struct Entry {
    int priority;
    uint64_t seq;
    uint32_t id;
    // Equal priorities fall back to push order, so earlier pushes come out first.
    bool operator>(const Entry& o) const { return priority != o.priority ? priority > o.priority : seq > o.seq; }
  };
  int weight_;
  uint64_t seq_ = 0;
  std::deque<uint32_t> fifo_;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap_;
};

// The walk over states shared by Solve and Explore.
class Search {
 public:
  Search(const Board& b, const Limits& limits) : b_(b), limits_(limits), stepper_(b) {}

  // Runs until `visit` returns false (true then) or nothing is left (false).
  bool Run(const Visit& visit) {
    std::string key;
    // The start state is always id 0. Its action slot is a placeholder that PathTo never reads,
    // since the start has no parent.
    EncodeState(b_, b_.startState(), key);
    bool added = false;
    store_.Intern(key, added);
    parent_.push_back(kNoParent);
    action_.push_back(kUp);
    cost_.push_back(0);
    done_.push_back(false);
    if (!visit(b_.startState(), 0, nullptr)) return true;
    Frontier queue(limits_.weight);
    queue.Push(0, 0, 0);
    SearchState cur, next;
    const bool waits = limits_.waits && b_.arrows();
    while (!queue.empty()) {
      const uint32_t id = queue.Pop();
      // Best-first can push a state again after finding a cheaper way to it, and the stale heap
      // entries are skipped here.
      if (done_[id]) continue;
      done_[id] = true;
      const int cost = cost_[id];
      // A state at maxMoves is not expanded, but the search goes on with other states. The work
      // and states limits stop the whole search instead.
      if (cost >= limits_.maxMoves) {
        Cut(Limit::kMoves);
        continue;
      }
      if (work_ >= limits_.maxWork) {
        Cut(Limit::kWork);
        return false;
      }
      // Every expansion costs the board's cells. Moves worked out by the engine also cost a full
      // grid per tick, so time spent in the engine counts on small boards too.
      work_ += static_cast<uint64_t>(b_.size());
      DecodeState(b_, store_.Key(id), cur);
      for (int k = 0; k < kActionCount; ++k) {
        const Action a = static_cast<Action>(k);
        if (a == kWait && !waits) continue;
        StepResult r;
        if (!stepper_.Apply(cur, a, next, r)) continue;
        engineMoves_ += r.byEngine;
        if (r.byEngine) work_ += static_cast<uint64_t>(r.ticks) * kGridCells;
        EncodeState(b_, next, key);
        const uint32_t child = store_.Intern(key, added);
        // Cost counts inputs, not ticks or steps, so a wait costs 1 like a walk.
        const int childCost = cost + 1;  // a wait is an input too
        if (added) {
          parent_.push_back(id);
          action_.push_back(a);
          cost_.push_back(childCost);
          done_.push_back(false);
          depth_ = std::max(depth_, childCost);
          queue.Push(child, childCost, limits_.weight > 0 ? Estimate(b_, next) : 0);
          // Returning false from visit records the new state as found and ends the search as a
          // success.
          if (!visit(next, childCost, &r)) {
            found_ = child;
            return true;
          }
          if (store_.size() >= limits_.maxStates) {
            Cut(Limit::kStates);
            return false;
          }
        } else if (childCost < cost_[child] && !done_[child]) {
          // Only best-first finds a shorter way to a state later: breadth-first reaches every
          // state first by its fewest inputs.
          parent_[child] = id;
          action_[child] = a;
          cost_[child] = childCost;
          queue.Push(child, childCost, limits_.weight > 0 ? Estimate(b_, next) : 0);
        }
      }
    }
    return false;
  }

  std::vector<Action> PathTo(uint32_t id) const {
    std::vector<Action> path;
    // Follows parent links back to the start, then reverses them into the order the actions are
    // played.
    for (; parent_[id] != kNoParent; id = parent_[id]) path.push_back(action_[id]);
    std::reverse(path.begin(), path.end());
    return path;
  }

  uint32_t found() const { return found_; }
  bool cut() const { return cut_ != Limit::kNone; }
  Limit cutBy() const { return cut_; }
  uint64_t work() const { return work_; }
  size_t states() const { return store_.size(); }
  int depth() const { return depth_; }
  size_t engineMoves() const { return engineMoves_; }

 private:
  const Board& b_;
  Limits limits_;
  Stepper stepper_;
  StateStore store_;
  std::vector<uint32_t> parent_;
  std::vector<Action> action_;
  std::vector<int> cost_;
  std::vector<bool> done_;
  // A limit kept states from being searched; the first one met is named.
  void Cut(Limit l) {
    if (cut_ == Limit::kNone) cut_ = l;
  }

  uint32_t found_ = kNoParent;
  Limit cut_ = Limit::kNone;
  uint64_t work_ = 0;
  int depth_ = 0;
  size_t engineMoves_ = 0;
};

}  // namespace

const char* VerdictName(Verdict v) {
  switch (v) {
    case Verdict::kSolved: return "solved";
    case Verdict::kClearedAtStart: return "cleared at start";
    case Verdict::kDead: return "dead";
    case Verdict::kGaveUp: return "gave up";
  }
  // Reached only for values outside the enum.
  return "?";
}

const char* LimitName(Limit l) {
  switch (l) {
    case Limit::kNone: return "none";
    case Limit::kMoves: return "moves";
    case Limit::kStates: return "states";
    case Limit::kWork: return "work";
  }
  return "?";
}

Solution Solve(const Board& b, const Limits& limits) {
  Solution sol;
  if (Cleared(b, b.startState())) {
    sol.verdict = Verdict::kClearedAtStart;
    return sol;
  }
  Search search(b, limits);
  // The start state and non-clearing moves keep the search going. The first move whose result
  // clears the stage stops it.
  const bool found = search.Run([&](const SearchState&, int, const StepResult* how) { return how == nullptr || !how->cleared; });
  sol.states = search.states();
  sol.depth = search.depth();
  sol.engineMoves = search.engineMoves();
  sol.work = search.work();
  if (!found) {
    // Without a cut, the search ran out of states, so the stage has no solution within these
    // rules.
    sol.verdict = search.cut() ? Verdict::kGaveUp : Verdict::kDead;
    sol.limit = search.cutBy();
    return sol;
  }
  sol.verdict = Verdict::kSolved;
  sol.actions = search.PathTo(search.found());
  std::vector<StepResult> results;
  // Replays the path to total steps, pushes and waits, which the search itself does not track.
  PlayActions(b, sol.actions, nullptr, &results);
  for (size_t i = 0; i < results.size(); ++i) {
    sol.steps += results[i].step;
    sol.pushes += results[i].pushed;
    sol.waits += sol.actions[i] == kWait;
  }
  return sol;
}

bool Explore(const Board& b, const Limits& limits, const Visit& visit, size_t* states, Limit* cutBy) {
  Search search(b, limits);
  const bool stopped = search.Run(visit);
  if (states != nullptr) *states = search.states();
  if (cutBy != nullptr) *cutBy = search.cutBy();
  // True only when the visitor never stopped the search and no limit, not even the moves limit,
  // left states unsearched.
  return !stopped && !search.cut();
}

bool PlayActions(const Board& b, const std::vector<Action>& actions, std::vector<SearchState>* states,
                 std::vector<StepResult>* results) {
  Stepper stepper(b);
  SearchState cur = b.startState(), next;
  for (Action a : actions) {
    StepResult r;
    if (!stepper.Apply(cur, a, next, r)) return false;
    std::swap(cur, next);
    if (states != nullptr) states->push_back(cur);
    if (results != nullptr) results->push_back(r);
  }
  return true;
}

// Starting offsets at {0} makes size() zero. The table starts with 65536 slots, a power of two so
// a mask can replace the modulo.
StateStore::StateStore() : start_{0}, table_(1 << 16, 0) {}

uint64_t StateStore::Hash(const uint8_t* p, size_t n) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  // Mixes whole 8-byte words, then copies the remaining 0 to 7 bytes into a zeroed word for a
  // final mix.
  for (; n >= 8; n -= 8, p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  uint64_t w = 0;
  std::memcpy(&w, p, n);
  h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 29);
}

bool StateStore::Equal(uint32_t id, const std::string& key) const {
  // Each key's length is the gap between its start and the next start, which is why start_ keeps
  // one more entry than there are keys.
  const size_t n = start_[id + 1] - start_[id];
  return n == key.size() && std::memcmp(Key(id), key.data(), n) == 0;
}

// Doubles the table and re-inserts every key by linear probing. Ids are stored as id + 1 so that 0
// can mark an empty slot.
void StateStore::Grow() {
  std::vector<uint32_t> table(table_.size() * 2, 0);
  const size_t mask = table.size() - 1;
  for (uint32_t id = 0; id < size(); ++id) {
    size_t slot = Hash(Key(id), start_[id + 1] - start_[id]) & mask;
    while (table[slot] != 0) slot = (slot + 1) & mask;
    table[slot] = id + 1;
  }
  table_.swap(table);
}

uint32_t StateStore::Intern(const std::string& key, bool& added) {
  const size_t mask = table_.size() - 1;
  size_t slot = Hash(reinterpret_cast<const uint8_t*>(key.data()), key.size()) & mask;
  // Linear probing runs until the key is found or an empty slot is reached. The table is never
  // more than half full, so an empty slot always exists.
  for (; table_[slot] != 0; slot = (slot + 1) & mask)
    if (Equal(table_[slot] - 1, key)) {
      added = false;
      return table_[slot] - 1;
    }
  const uint32_t id = static_cast<uint32_t>(size());
  arena_.insert(arena_.end(), key.begin(), key.end());
  start_.push_back(arena_.size());
  table_[slot] = id + 1;
  added = true;
  // Keeps the load at or below one half. For example, the 32769th key makes 65538 > 65536 and
  // grows the table to 131072 slots.
  if (size() * 2 > table_.size()) Grow();
  return id;
}

}  // namespace solver
