#include "devtools/solver/step.h"

#include <algorithm>

#include "game/puzzle/puzzle.h"

namespace solver {
namespace {

constexpr int kWalkTicks = 21;     // 20 ticks of the move and one that finds everything at rest
constexpr int kRefusedTicks = 2;   // the refusing tick and one at rest
constexpr int kTurnAfter = 200;    // an arrow's counter turns it when it passes this

bool IsBelt(int floor) { return floor >= FLOOR_BELT_UP && floor <= FLOOR_BELT_LEFT; }

// The step of a belt's floor code.
void BeltStep(int floor, int& dr, int& dc) {
  dr = floor == FLOOR_BELT_UP ? -1 : floor == FLOOR_BELT_DOWN ? 1 : 0;
  dc = floor == FLOOR_BELT_LEFT ? -1 : floor == FLOOR_BELT_RIGHT ? 1 : 0;
}

// Floors on which arriving baggage simply rests.
bool Inert(int floor) {
  return floor != FLOOR_NONE && floor != FLOOR_SPRING && floor != FLOOR_ICE && floor != FLOOR_HOLE && !IsBelt(floor);
}

// Reads of a state's layers by local cell; beyond the board there is no floor, and beyond the
// grid a wall.
struct Cells {
  const Board& b;
  SearchState& s;

  int Floor(int r, int c) const { return b.Inside(r, c) ? s.floor[b.Index(r, c)] : int{FLOOR_NONE}; }
  int Wall(int r, int c) const {
    return b.Inside(r, c) ? s.wall[b.Index(r, c)] : b.OnGrid(r, c) ? int{WALL_NONE} : int{WALL_SOLID};
  }
  int Bag(int r, int c) const { return b.Inside(r, c) ? s.bag[b.Index(r, c)] : int{BAGGAGE_NONE}; }
  bool Occupied(int r, int c) const { return Wall(r, c) != 0 || Bag(r, c) > 0; }
  // The outermost rows and columns of the grid, where the magnets' pass takes no baggage.
  bool OnGridEdge(int r, int c) const {
    const int gr = b.row0() + r, gc = b.col0() + c;
    return gr == 0 || gc == 0 || gr == kGridSize - 1 || gc == kGridSize - 1;
  }
  bool NextToMagnet(int r, int c) const {
    return Wall(r + 1, c) == WALL_MAGNET || Wall(r - 1, c) == WALL_MAGNET || Wall(r, c + 1) == WALL_MAGNET ||
           Wall(r, c - 1) == WALL_MAGNET;
  }
  // What stops the player walking into (r, c) in direction (dr, dc): the rules' own test.
  bool Refuses(int r, int c, int dr, int dc) const { return CellRefusesWalk(Floor(r, c), Wall(r, c), Bag(r, c), dr, dc); }
  // The push of the baggage on (r, c) in direction (dr, dc): where it goes, false when refused.
  bool Push(int r, int c, int dr, int dc, int& toR, int& toC) const {
    int sr = 0, sc = 0, kind = 0;
    if (!PushStep(Bag(r, c), dr, dc, sr, sc, kind)) return false;
    toR = r + sr, toC = c + sc;
    return !Occupied(toR, toC);
  }
};

// The tick of a walk from row or column `from` by `dir` at whose start the rules first find the
// player in the next cell. They scale a position by 1.015 to find its cell, so a walk toward
// higher rows or columns near the first ones gets there only as it ends (kMoveTicks + 1).
int TickInNextCell(int from, int dir) {
  float p = CellPosition(from);
  for (int t = 1; t <= kMoveTicks; ++t) {
    if (PlayerCellIndex(p) == from + dir) return t;
    p = static_cast<float>(p + dir * kWalkSpeed);
  }
  return kMoveTicks + 1;
}

// Counts `ticks` ticks of an arrow's rest on its cell, turning it every 201st.
void AgeArrow(int8_t& code, uint8_t& counter, int ticks, int first) {
  for (int t = 0; t < ticks; ++t) {
    if (++counter <= kTurnAfter) continue;
    counter = 0;
    code = static_cast<int8_t>(code == first + 3 ? first : code + 1);
  }
}

// Every arrow baggage of the state, loose or captured, rests `ticks` more ticks.
void AgeArrows(SearchState& s, int ticks) {
  for (size_t i = 0; i < s.bag.size(); ++i) {
    if (IsArrow(s.bag[i])) AgeArrow(s.bag[i], s.counter[i], ticks, BAGGAGE_ARROW_UP);
    if (IsCapturedArrow(s.wall[i])) AgeArrow(s.wall[i], s.counter[i], ticks, WALL_CAPTURED + int{BAGGAGE_ARROW_UP});
  }
}

}  // namespace

Stepper::Stepper(const Board& board) : board_(board), engine_(board) {}

Stepper::Outcome Stepper::Model(SearchState& s, Action a, StepResult& r) const {
  const Board& b = board_;
  const Cells cells{b, s};
  if (a == kWait) {
    int most = -1;
    for (int i = 0; i < b.size(); ++i)
      if (IsArrow(s.bag[i])) most = std::max(most, int{s.counter[i]});
    if (most < 0) return Outcome::kUnchanged;
    r.ticks = kTurnAfter + 1 - most;
    AgeArrows(s, r.ticks);
    return Outcome::kDone;
  }
  const int dr = kDr[a], dc = kDc[a];
  const int pr = b.Row(s.player), pc = b.Col(s.player);
  // A belt waiting for the player to leave starts part-way through the move.
  for (int k = 0; k < 4 && b.belts(); ++k) {
    const int xr = pr - kDr[k], xc = pc - kDc[k];
    int br = 0, bc = 0;
    BeltStep(cells.Floor(xr, xc), br, bc);
    if ((br != 0 || bc != 0) && xr + br == pr && xc + bc == pc && cells.Bag(xr, xc) > 0) return Outcome::kEngine;
  }
  // The floor under a starting move breaks, whether or not the move goes ahead.
  int8_t& under = s.floor[s.player];
  const bool broke = under == FLOOR_CRACKED || under == FLOOR_CRUMBLING;
  if (under == FLOOR_CRACKED) under = FLOOR_HOLE;
  else if (under == FLOOR_CRUMBLING) under = FLOOR_NONE;

  const int tr = pr + dr, tc = pc + dc;
  bool refused = cells.Refuses(tr, tc, dr, dc);
  const bool push = !refused && cells.Bag(tr, tc) > 0;
  int dR = 0, dC = 0;
  if (push) refused = !cells.Push(tr, tc, dr, dc, dR, dC);
  if (refused) {
    r.ticks = kRefusedTicks;
    if (under == FLOOR_NONE) return Outcome::kLost;
    if (!broke) return Outcome::kUnchanged;
    if (b.arrows()) AgeArrows(s, r.ticks);
    return Outcome::kDone;
  }

  const int floorT = cells.Floor(tr, tc);
  if (floorT == FLOOR_NONE) return Outcome::kLost;  // the player falls at the end of the move
  // A warp cuts the move short only when the rules find the player on it before the move's last
  // tick, and a belt reversal turns the belts when they find the player on it in that tick: the
  // walk's target, or the cell it leaves when the target is found only as the move ends.
  if (floorT == FLOOR_WARP || floorT == FLOOR_BELT_REVERSAL || under == FLOOR_BELT_REVERSAL) {
    const int reached = TickInNextCell(dr != 0 ? b.row0() + pr : b.col0() + pc, dr + dc);
    if (reached >= (floorT == FLOOR_WARP ? kMoveTicks : kMoveTicks + 1)) return Outcome::kEngine;
  }
  if (floorT == FLOOR_WARP) {
    if (push || b.arrows() || s.bag[b.start()] > 0) return Outcome::kEngine;
    s.player = b.start();
    r.ticks = kWalkTicks;
    return Outcome::kDone;  // a move cut short by the warp counts no step
  }
  if (floorT == FLOOR_BELT_REVERSAL) {
    for (int i = 0; i < b.size(); ++i)
      if (IsBelt(s.floor[i]) && s.bag[i] > 0) return Outcome::kEngine;
    for (int8_t& f : s.floor)
      if (IsBelt(f)) f = static_cast<int8_t>(f == FLOOR_BELT_UP ? FLOOR_BELT_DOWN : f == FLOOR_BELT_DOWN ? FLOOR_BELT_UP
                                             : f == FLOOR_BELT_LEFT ? FLOOR_BELT_RIGHT : FLOOR_BELT_LEFT);
  }

  if (push) {
    const bool diagonal = dR - tr != dr || dC - tc != dc;
    const int arrive = cells.Floor(dR, dC);
    if ((diagonal || b.arrows()) && (!Inert(arrive) || cells.NextToMagnet(dR, dC))) return Outcome::kEngine;
    const int from = b.Index(tr, tc);
    int8_t code = s.bag[from];
    if (b.arrows()) {
      // The pushed arrow keeps turning on its first cell until its move ends in tick 20, where
      // its counter restarts and counts the last two ticks.
      if (IsArrow(code)) AgeArrow(code, s.counter[from], kMoveTicks - 1, BAGGAGE_ARROW_UP);
      s.counter[from] = 0;
    }
    s.bag[from] = BAGGAGE_NONE;
    // Slides over ice while the next cell is free; a magnet beside any cell the baggage reaches
    // takes it there. Springs and belts move it on in ways left to the engine.
    int xr = dR, xc = dC;
    const int sr = dR - tr, sc = dC - tc;
    for (;;) {
      const int floor = cells.Floor(xr, xc);
      // A spring throws in the tick the baggage arrives, before a magnet can take it.
      if (floor == FLOOR_SPRING || IsBelt(floor)) return Outcome::kEngine;
      if (cells.NextToMagnet(xr, xc)) {
        if (cells.OnGridEdge(xr, xc)) return Outcome::kEngine;
        s.wall[b.Index(xr, xc)] = static_cast<int8_t>(int{WALL_CAPTURED} + code);
        break;
      }
      if (floor == FLOOR_ICE && !cells.Occupied(xr + sr, xc + sc)) {
        xr += sr, xc += sc;
        continue;
      }
      if (floor == FLOOR_NONE) break;  // sinks away
      if (floor == FLOOR_HOLE) {
        s.floor[b.Index(xr, xc)] = FLOOR_FILLED_HOLE;
        break;
      }
      s.bag[b.Index(xr, xc)] = code;
      break;
    }
    r.pushed = true;
    if (b.arrows()) {
      AgeArrows(s, kWalkTicks);
      // The arrow that arrived counted only the last two ticks: its move ended in tick 20.
      const int to = b.Index(xr, xc);
      if (IsArrow(s.bag[to])) {
        s.counter[to] = 0;
        int8_t turned = code;
        AgeArrow(turned, s.counter[to], 2, BAGGAGE_ARROW_UP);
        s.bag[to] = turned;
      }
    }
  } else if (b.arrows()) {
    AgeArrows(s, kWalkTicks);
  }
  s.player = b.Index(tr, tc);
  r.step = true;
  r.ticks = kWalkTicks;
  return Outcome::kDone;
}

bool Stepper::Apply(const SearchState& from, Action a, SearchState& to, StepResult& r) {
  r = StepResult{};
  to = from;
  // Waiting is exact at the level of states; only walks may need the engine.
  if (a == kWait || !engineOnly_) {
    switch (Model(to, a, r)) {
      case Outcome::kDone: r.cleared = Cleared(board_, to); return true;
      case Outcome::kUnchanged:
      case Outcome::kLost: return false;
      case Outcome::kEngine: break;
    }
    r = StepResult{};
    to = from;
  }
  EngineStep step;
  r.byEngine = true;
  if (!engine_.Run(to, a, step)) return false;
  const int tr = board_.Row(from.player) + kDr[a], tc = board_.Col(from.player) + kDc[a];
  r.ticks = step.ticks;
  r.cleared = step.cleared || Cleared(board_, to);
  r.step = step.steps > 0;
  r.pushed = r.step && board_.Inside(tr, tc) && from.bag[board_.Index(tr, tc)] > 0;
  return true;
}

}  // namespace solver
