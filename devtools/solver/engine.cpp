/*
 * Runs one player action through the game's own rules and reports whether play came to rest, so
 * that the solver can step from one resting SearchState to the next. EngineRunner owns a GameState
 * loaded once with the board's stage. Run loads a SearchState into it with every motion cleared,
 * and RunEngineAction ticks PuzzleTick until nothing moves and one more tick changes no tracked
 * layer. StoreState then copies the result back, refusing positions the board cannot hold. A wait
 * instead ticks until the next arrow turn.
 */
#include "devtools/solver/engine.h"

#include <algorithm>
#include <cstring>

namespace solver {
namespace {

constexpr int kTurnPeriod = 201;  // ticks an arrow baggage rests on a cell before it turns

bool AnyNonZero(const int32_t* v, int n) {
  // OR-ing every value decides in one pass; any set bit makes the result true.
  int32_t acc = 0;
  for (int i = 0; i < n; ++i) acc |= v[i];
  return acc != 0;
}

// Something is still under way: the player's move, a pushed, sliding, carried or thrown baggage,
// or baggage sinking into a hole or where there is no floor.
bool Moving(const GameState& g) {
  if (g.moveTicksX != 0 || g.moveTicksZ != 0 || g.moveVelocityX != 0.0 || g.moveVelocityZ != 0.0) return true;
  const StageRecord& st = g.stage;
  if (AnyNonZero(st.bagMoveTicks, kGridCells) || AnyNonZero(g.beltMoveTicks, kGridCells) ||
      AnyNonZero(st.flightTicks, kGridCells))
    return true;
  const int8_t* floor = &st.image.floor[0][0];
  const int8_t* bag = &st.image.baggage[0][0];
  // Baggage over a hole or on a cell with no floor has yet to sink, so it counts as moving even
  // with no timer running.
  for (int i = 0; i < kGridCells; ++i)
    if (bag[i] > 0 && (floor[i] == FLOOR_NONE || floor[i] == FLOOR_HOLE)) return true;
  return false;
}

// The layers that rules change, and the player's position. Arrow baggage turning by itself
// changes nothing here, so that a turn does not count as play going on.
struct Snapshot {
  // Four layers of kGridCells bytes plus the position, which is why RunEngineAction keeps one per
  // thread instead of one per call.
  int8_t floor[kGridCells], wall[kGridCells], bag[kGridCells], block1[kGridCells];
  float x, z;

  // Every arrow direction maps to BAGGAGE_ARROW_UP, and Wall does the same for a captured arrow,
  // so a turn alone compares equal.
  static int8_t Bag(int8_t code) { return IsArrow(code) ? int8_t{BAGGAGE_ARROW_UP} : code; }
  static int8_t Wall(int8_t code) { return IsCapturedArrow(code) ? static_cast<int8_t>(int{WALL_CAPTURED} + BAGGAGE_ARROW_UP) : code; }

  void Take(const GameState& g, const RecordingHost& h) {
    const StageImage& s = g.stage.image;
    std::memcpy(floor, s.floor, sizeof floor);
    std::memcpy(block1, s.block1, sizeof block1);
    for (int i = 0; i < kGridCells; ++i) {
      bag[i] = Bag((&s.baggage[0][0])[i]);
      wall[i] = Wall((&s.wall[0][0])[i]);
    }
    // The position is compared exactly as floats, so any drift counts as a change.
    x = h.playerX, z = h.playerZ;
  }
  bool Same(const GameState& g, const RecordingHost& h) const {
    const StageImage& s = g.stage.image;
    if (std::memcmp(floor, s.floor, sizeof floor) != 0 || std::memcmp(block1, s.block1, sizeof block1) != 0 ||
        x != h.playerX || z != h.playerZ)
      return false;
    for (int i = 0; i < kGridCells; ++i)
      if (bag[i] != Bag((&s.baggage[0][0])[i]) || wall[i] != Wall((&s.wall[0][0])[i])) return false;
    return true;
  }
};

WalkDirection Walk(Action a) {
  switch (a) {
    case kUp: return WalkDirection::Up;
    case kDown: return WalkDirection::Down;
    case kLeft: return WalkDirection::Left;
    default: return WalkDirection::Right;
  }
}

}  // namespace

// The arrow that has rested longest decides: with counters 50 and 180 the wait is 201 - 180 = 21
// ticks. With no loose arrow baggage it returns 0, and a wait runs no tick.
int TicksToNextTurn(const GameState& g) {
  int most = -1;
  const int8_t* bag = &g.stage.image.baggage[0][0];
  for (int i = 0; i < kGridCells; ++i)
    if (IsArrow(bag[i])) most = std::max(most, g.stage.arrowTurnTicks[i]);
  return most < 0 ? 0 : kTurnPeriod - most;
}

EngineStep RunEngineAction(GameState& g, RecordingHost& host, Action a, const std::function<void()>& afterTick) {
  EngineStep r;
  // cleared and fell stay set once seen on any tick, even if a later tick undoes them.
  auto tick = [&] {
    host.tick += 1;
    PuzzleTick(g, host);
    r.ticks += 1;
    if (g.goalFilled == g.goalTotal) r.cleared = true;
    if (g.stage.playerHeight() < 0.0f) r.fell = true;
    if (afterTick) afterTick();
  };
  if (a == kWait) {
    // A wait stops exactly at the turn without ticking on to rest; settled only reports whether
    // anything is moving then.
    for (int n = TicksToNextTurn(g); n > 0; --n) tick();
    r.settled = !Moving(g);
    return r;
  }
  // A refused move returns zero ticks with settled false, which Run treats as failure.
  if (!MayStartMove(g)) return r;
  const int stepsBefore = g.stepCount;
  StartMove(g, Walk(a));
  tick();
  // One snapshot reused across calls: it is large, and a search makes many calls.
  thread_local auto snap = std::make_unique<Snapshot>();
  // Rest needs two checks: nothing moving, and one further tick that changes no tracked layer. A
  // state with no motion can still change on the next tick. The loop gives up unsettled after
  // kSettleLimit ticks or on a fall.
  while (!r.fell && r.ticks < kSettleLimit) {
    if (Moving(g)) {
      tick();
      continue;
    }
    snap->Take(g, host);
    tick();
    if (!Moving(g) && snap->Same(g, host)) {
      r.settled = true;
      break;
    }
  }
  // steps is the rules' own stepCount increase during this move.
  r.steps = g.stepCount - stepsBefore;
  return r;
}

EngineRunner::EngineRunner(const Board& board) : board_(board), g_(new GameState) {
  host_.keepHistory = false;
  LoadStage(*g_, host_, board_.image());
}

EngineRunner::~EngineRunner() = default;

void EngineRunner::Load(const SearchState& s) {
  GameState& g = *g_;
  StageImage& img = g.stage.image;
  // Starting from the board's image returns cells outside the board to the stage's start before
  // the board's cells are written from s.
  img = board_.image();
  for (int i = 0; i < board_.size(); ++i) {
    const int gr = board_.row0() + board_.Row(i), gc = board_.col0() + board_.Col(i);
    img.floor[gr][gc] = s.floor[i];
    img.wall[gr][gc] = s.wall[i];
    img.baggage[gr][gc] = s.bag[i];
    const int cell = gr * kGridSize + gc;
    // Per-cell animations and timers are cleared because a SearchState holds only resting layers
    // and arrow counters, so leftover motion would make one key play two ways.
    g.stage.anim[cell] = CellAnim{};
    g.stage.bagMoveTicks[cell] = 0;
    g.stage.arrowTurnTicks[cell] = s.counter[i];
    g.stage.flightTicks[cell] = 0;
    g.stage.goalLayer[cell] = 0;
    g.stage.goalAnnounced[cell] = 0;
    g.beltMoveTicks[cell] = 0;
    g.carryVelocityX[cell] = g.carryVelocityZ[cell] = 0.0f;
    g.startWait[cell] = 0;
    g.topSince[cell] = 0;
  }
  g.stage.anim[0] = CellAnim{};  // the player's height
  host_.sounds.clear();          // nothing reads them, and a search runs many moves
  g.stage.slideSoundPlayed = 0;
  g.moveVelocityX = g.moveVelocityZ = 0.0;
  g.moveTicksX = g.moveTicksZ = 0;
  g.lastPushVelocityX = g.lastPushVelocityZ = 0.0f;  // the rules never read it back
  // The player is put exactly on the cell centre, the same exact position StoreState later
  // requires.
  host_.playerX = CellPosition(board_.row0() + board_.Row(s.player));
  host_.playerZ = CellPosition(board_.col0() + board_.Col(s.player));
  ComputePlayerCell(g, host_.playerX, host_.playerZ);
  g.goalFilled = 0;
}

bool StoreState(const Board& board, const GameState& g, const RecordingHost& host, SearchState& s) {
  const StageImage& img = g.stage.image;
  const int row = PlayerCellIndex(host.playerX), col = PlayerCellIndex(host.playerZ);
  // A player between cells cannot be a state.
  if (host.playerX != CellPosition(row) || host.playerZ != CellPosition(col)) return false;
  const int lr = row - board.row0(), lc = col - board.col0();
  if (!board.Inside(lr, lc)) return false;
  s.player = board.Index(lr, lc);
  for (int i = 0; i < board.size(); ++i) {
    const int gr = board.row0() + board.Row(i), gc = board.col0() + board.Col(i);
    if (img.block1[gr][gc] != board.image().block1[gr][gc]) return false;  // a throw stays in the air
    s.floor[i] = img.floor[gr][gc];
    s.wall[i] = img.wall[gr][gc];
    s.bag[i] = img.baggage[gr][gc];
    const bool arrow = IsArrow(s.bag[i]) || IsCapturedArrow(s.wall[i]);
    // Only cells holding arrow baggage, loose or captured, keep a counter, as a single byte; other
    // cells store 0 whatever their timer.
    s.counter[i] = arrow ? static_cast<uint8_t>(g.stage.arrowTurnTicks[gr * kGridSize + gc]) : 0;
  }
  // Baggage beyond the board would be lost to the state.
  int inside = 0, total = 0;
  for (int i = 0; i < board.size(); ++i) inside += s.bag[i] > 0;
  const int8_t* bag = &img.baggage[0][0];
  for (int i = 0; i < kGridCells; ++i) total += bag[i] > 0;
  // Three baggage on the board and one carried past its margin give 3 against 4, and the state is
  // refused.
  return inside == total;
}

bool EngineRunner::Run(SearchState& s, Action a, EngineStep& step) {
  Load(s);
  step = RunEngineAction(*g_, host_, a);
  // When StoreState fails partway, s may already be partly overwritten.
  if (step.fell || !step.settled) return false;
  return StoreState(board_, *g_, host_, s);
}

}  // namespace solver
