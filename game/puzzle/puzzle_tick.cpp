// One tick of the puzzle: the order of the rules, the player's move, pushes and the history.
#include "game/puzzle/puzzle_internal.h"

#include <algorithm>
#include <cmath>

namespace puzzle {

namespace {

// The player's body overlaps cell i along an axis while its position is less than a cell away
// from the cell's centre. A push brings the player up to 0.01 closer than a cell to the baggage
// ahead (it walks 0.6005 a tick, the baggage 0.6): that much does not count, nor does rounding
// (the margin is 0.05).
bool BodyOverlaps(float position, int i) { return std::abs(position - kCellSize * static_cast<float>(i)) < kCellSize - 0.05f; }

}  // namespace

bool PlayerHolds(const Tick& t, int r, int c) {
  const GameState& g = t.g;
  if (r == g.playerRow && c == g.playerColumn) return true;
  if (BodyOverlaps(t.playerX, r) && BodyOverlaps(t.playerZ, c)) return true;
  if (g.moveTicksX == 0 && g.moveTicksZ == 0) return false;
  // The cell the running move ends on: the position it reaches, counted as the move's end counts it.
  const double endX = t.playerX + g.moveVelocityX * g.moveTicksX;
  const double endZ = t.playerZ + g.moveVelocityZ * g.moveTicksZ;
  return r == PlayerCellIndex(static_cast<float>(endX)) && c == PlayerCellIndex(static_cast<float>(endZ));
}

namespace {

// Extra velocity of a push by kind: 0 straight, 1 a step right, 2 up, 3 left, 4 down.
constexpr float kPushExtraZ[5] = {0.0f, kBagSpeed, 0.0f, -kBagSpeed, 0.0f};
constexpr float kPushExtraX[5] = {0.0f, 0.0f, -kBagSpeed, 0.0f, kBagSpeed};

// (dr, dc) of arrow baggage codes 2 to 5: up, left, down, right.
constexpr int kArrowDr[4] = {-1, 0, 1, 0};
constexpr int kArrowDc[4] = {0, -1, 0, 1};

bool AtFirstTick(const GameState& g) { return g.moveTicksX == kMoveTicks || g.moveTicksZ == kMoveTicks; }

// The move direction (dr, dc) of the axis at its first tick.
void MoveDirection(const GameState& g, int& dr, int& dc) {
  dr = g.moveTicksX == kMoveTicks ? Sign(g.moveVelocityX) : 0;
  dc = g.moveTicksZ == kMoveTicks ? Sign(g.moveVelocityZ) : 0;
}

// The floor under a starting move breaks, whether or not the move is refused.
void BreakFloor(Tick& t) {
  GameState& g = t.g;
  const int r = g.playerRow, c = g.playerColumn;
  if (!AtFirstTick(g) || !InGrid(r, c)) return;
  StageImage& s = t.img();
  if (s.floor[r][c] == FLOOR_CRACKED) {
    for (int gr = r - 1; gr <= r + 1; ++gr)
      for (int gc = c - 1; gc <= c + 1; ++gc)
        if (InGrid(gr, gc)) s.ground[gr][gc] = GROUND_PIT;
    s.floor[r][c] = FLOOR_HOLE;
    t.host.PlaySe(SE_FLOOR_BREAKS);
  }
  if (s.floor[r][c] == FLOOR_CRUMBLING) {
    s.floor[r][c] = FLOOR_NONE;
    t.host.PlaySe(SE_FLOOR_BREAKS);
  }
}

// What the target cell refuses to the player walking by (dr, dc).
bool PlayerRefused(const Tick& t, int tr, int tc, int dr, int dc) {
  if (!PlayerMayEnter(t, tr, tc)) return true;
  const int floor = FloorAt(t.g.stage.image, tr, tc);
  return (floor == FLOOR_ONE_WAY_UP && dr > 0) || (floor == FLOOR_ONE_WAY_DOWN && dr < 0) ||
         (floor == FLOOR_ONE_WAY_LEFT && dc > 0) || (floor == FLOOR_ONE_WAY_RIGHT && dc < 0);
}

// The push kind for the baggage on T, or -1 when the push is refused: the baggage may not move to
// the cell it goes to. A diagonal push passes the corners of walls and resting baggage.
int PushKind(const Tick& t, int tr, int tc, int dr, int dc) {
  const StageImage& s = t.g.stage.image;
  const int self = Index(tr, tc);
  const int code = BaggageAt(s, tr, tc);
  if (code >= BAGGAGE_ARROW_UP && code <= BAGGAGE_ARROW_RIGHT) {
    const int ar = kArrowDr[code - BAGGAGE_ARROW_UP], ac = kArrowDc[code - BAGGAGE_ARROW_UP];
    if (ar == -dr && ac == -dc) return -1;
    if (ar != dr || ac != dc) {
      // Across the move: one cell diagonally.
      if (!BaggageMayMove(t, tr, tc, dr + ar, dc + ac, self)) return -1;
      return ac > 0 ? 1 : ar < 0 ? 2 : ac < 0 ? 3 : 4;
    }
    if (!BaggageMayMove(t, tr, tc, dr, dc, self)) return -1;
    return dc > 0 ? 1 : 0;
  }
  return BaggageMayMove(t, tr, tc, dr, dc, self) ? 0 : -1;
}

struct PushStart {
  bool pushed = false;
  int cell = 0;
};

// At the first tick of a move: what refuses it, the push kind, magnets, then the push.
PushStart TestMoveAndPush(Tick& t) {
  GameState& g = t.g;
  StageImage& s = t.img();
  PushStart push;
  const bool first = AtFirstTick(g);
  int dr = 0, dc = 0, tr = 0, tc = 0, kind = 0;
  bool targetHeldBaggage = false;
  if (first) {
    MoveDirection(g, dr, dc);
    tr = g.playerRow + dr;
    tc = g.playerColumn + dc;
    if (PlayerRefused(t, tr, tc, dr, dc)) {
      StopPlayer(g);
    } else if (HoldsBaggage(s, tr, tc)) {
      targetHeldBaggage = true;
      kind = PushKind(t, tr, tc, dr, dc);
      if (kind < 0) StopPlayer(g);
    }
  }
  CaptureByMagnets(t);
  if (!first || !AtFirstTick(g) || !targetHeldBaggage) return push;
  if (!HoldsBaggage(s, tr, tc)) {
    // The magnet took the baggage just now: the player does not walk into it.
    StopPlayer(g);
    return push;
  }
  CellAnim& a = t.anim(tr, tc);
  const double vz = kPushExtraZ[kind] + g.moveVelocityZ;
  const double vx = kPushExtraX[kind] + g.moveVelocityX;
  g.lastPushVelocityZ = static_cast<float>(vz);
  g.lastPushVelocityX = static_cast<float>(vx);
  a.velocityZ = std::clamp(static_cast<float>(vz), -kBagSpeed, kBagSpeed);
  a.velocityX = std::clamp(static_cast<float>(vx), -kBagSpeed, kBagSpeed);
  push.pushed = true;
  push.cell = Index(tr, tc);
  g.stage.bagMoveTicks[push.cell] = kMoveTicks;
  return push;
}

// The state before the move goes into the history, the pushed baggage at rest.
void PushHistory(Tick& t, const PushStart& push) {
  GameState& g = t.g;
  if (!AtFirstTick(g) || (g.moveVelocityX == 0.0 && g.moveVelocityZ == 0.0)) return;
  g.undoCount = std::min(g.undoCount + 1, kUndoMax);
  if (!t.host.KeepsHistory()) return;
  // The position the move starts from, so that Move back puts the player exactly there.
  g.ShiftHistoryAndStore(t.playerX, t.playerZ);
  if (!push.pushed) return;
  StageRecord& slot = g.HistorySlot(0);
  CellAnim& a = slot.anim[push.cell];
  a.offsetX = a.offsetZ = 0.0f;
  a.velocityX = a.velocityZ = 0.0f;
  slot.bagMoveTicks[push.cell] = 0;
}

// The player walks one tick along the moving axis (z before x).
void MovePlayer(Tick& t) {
  GameState& g = t.g;
  if (g.moveVelocityX != 0.0 || g.moveVelocityZ != 0.0) g.walkFrame = (g.walkFrame + 1) % 24;
  if (g.moveVelocityZ != 0.0 && g.moveTicksZ > 0) {
    t.playerZ = static_cast<float>(t.playerZ + g.moveVelocityZ);
    g.moveTicksZ -= 1;
  }
  if (g.moveVelocityX != 0.0 && g.moveTicksX > 0) {
    t.playerX = static_cast<float>(t.playerX + g.moveVelocityX);
    g.moveTicksX -= 1;
  }
}

// A move that ends on a belt reversal turns every belt around.
void ReverseBelts(Tick& t) {
  GameState& g = t.g;
  if (g.moveTicksX != 0 || g.moveTicksZ != 0 || (g.moveVelocityX == 0.0 && g.moveVelocityZ == 0.0)) return;
  if (FloorAt(t.img(), g.playerRow, g.playerColumn) != FLOOR_BELT_REVERSAL) return;
  t.host.PlaySe(SE_BELT_REVERSAL);
  for (auto& row : t.img().floor)
    for (int8_t& f : row) {
      if (f == FLOOR_BELT_UP || f == FLOOR_BELT_DOWN) f = static_cast<int8_t>(FLOOR_BELT_UP + FLOOR_BELT_DOWN - f);
      else if (f == FLOOR_BELT_RIGHT || f == FLOOR_BELT_LEFT) f = static_cast<int8_t>(FLOOR_BELT_RIGHT + FLOOR_BELT_LEFT - f);
    }
}

// A move ends on the cell the position reaches, snapped to it. Should that cell still hold
// baggage (the cell was held for the player all through the move, so none should), the player
// goes back to the cell the move started from and no step counts, as after a refused push.
void EndMove(Tick& t) {
  GameState& g = t.g;
  for (int axis = 0; axis < 2; ++axis) {
    double& v = axis == 0 ? g.moveVelocityZ : g.moveVelocityX;
    const int ticks = axis == 0 ? g.moveTicksZ : g.moveTicksX;
    if (v == 0.0 || ticks != 0) continue;
    const int direction = Sign(v);
    v = 0.0;
    ComputePlayerCell(g, t.playerX, t.playerZ);
    if (HoldsBaggage(t.img(), g.playerRow, g.playerColumn))
      (axis == 0 ? g.playerColumn : g.playerRow) -= direction;
    else
      g.stepCount += 1;
    t.playerX = CellPosition(g.playerRow);
    t.playerZ = CellPosition(g.playerColumn);
  }
}

// Standing where there is no floor, the player falls.
void Fall(Tick& t) {
  GameState& g = t.g;
  if (FloorAt(t.img(), g.playerRow, g.playerColumn) != FLOOR_NONE || g.moveTicksX != 0 || g.moveTicksZ != 0) return;
  StopPlayer(g);
  g.stage.playerHeight() -= kBagSpeed;
}

// The warp sends the player back to the start and empties the history. It waits while the player
// may not enter the start cell or baggage rests there. Unlike the fall, which waits for both axes
// to stop, it needs only one counter at 0: a move runs on one axis, so the warp acts part-way
// through a move, as soon as the player's cell is the warp cell (a move cut short counts no step).
void Warp(Tick& t) {
  GameState& g = t.g;
  if (FloorAt(t.img(), g.playerRow, g.playerColumn) != FLOOR_WARP || (g.moveTicksX != 0 && g.moveTicksZ != 0)) return;
  const int sr = t.img().startRow, sc = t.img().startColumn;
  if (HoldsBaggage(t.img(), sr, sc) || !PlayerMayEnter(t, sr, sc)) return;
  t.host.PlaySe(SE_WARP);
  if (t.host.KeepsHistory()) g.StoreWarpHistory(t.playerX, t.playerZ);
  g.undoCount = 0;
  t.playerX = CellPosition(t.img().startRow);
  t.playerZ = CellPosition(t.img().startColumn);
  StopPlayer(g);
}

}  // namespace

bool PlayerMayEnter(const Tick& t, int r, int c) {
  const StageImage& s = t.g.stage.image;
  // Captured baggage is 11 to 15; every code from 9 up stops the player (the layer leaves 4 to 10
  // unused).
  const int wall = WallAt(s, r, c);
  if (wall == WALL_SOLID || wall == WALL_MAGNET || wall >= 9) return false;
  const int floor = FloorAt(s, r, c);
  if (floor == FLOOR_HOLE) return false;
  if (floor >= FLOOR_BELT_UP && floor <= FLOOR_BELT_LEFT && HoldsBaggage(s, r, c)) return false;
  return !BaggageBoundFor(t, r, c) && !FlightHolds(t, r, c);
}

}  // namespace puzzle

bool WalkRefused(const GameState& g, float playerX, float playerZ, WalkDirection d) {
  using namespace puzzle;
  // The rules' questions read the state only; this host is never called.
  class ReadOnlyHost : public PuzzleHost {
   public:
    bool HasRenderer() const override { return true; }
    float& PlayerX() override { return x; }
    float& PlayerZ() override { return z; }
    void PlaySe(int) override {}
    void RegisterOccluders(const GameState&) override {}
    float x = 0.0f, z = 0.0f;
  } host;
  host.x = playerX;
  host.z = playerZ;
  GameState& state = const_cast<GameState&>(g);
  const Tick t{state, host, host.x, host.z};
  const int dr = d == WalkDirection::Up ? -1 : d == WalkDirection::Down ? 1 : 0;
  const int dc = d == WalkDirection::Left ? -1 : d == WalkDirection::Right ? 1 : 0;
  const int tr = PlayerCellIndex(playerX) + dr, tc = PlayerCellIndex(playerZ) + dc;
  if (PlayerRefused(t, tr, tc, dr, dc)) return true;
  return HoldsBaggage(g.stage.image, tr, tc) && PushKind(t, tr, tc, dr, dc) < 0;
}

int PlayerCellIndex(float position) { return static_cast<int>(position * 1.015f) / kCellSize; }

void ComputePlayerCell(GameState& g, float playerX, float playerZ) {
  g.playerRow = PlayerCellIndex(playerX);
  g.playerColumn = PlayerCellIndex(playerZ);
}

void PuzzleTick(GameState& g, PuzzleHost& host) {
  using namespace puzzle;
  if (!host.HasRenderer()) return;
  Tick t{g, host, host.PlayerX(), host.PlayerZ()};
  // The order matters: the floor breaks before the move's tests, belts start before the player's
  // tests, the baggage moves before the goal count, and the move ends after all of them.
  ComputePlayerCell(g, t.playerX, t.playerZ);
  BreakFloor(t);
  SinkOverNoFloor(t);
  StartBelts(t);
  const PushStart push = TestMoveAndPush(t);
  PushHistory(t, push);
  MovePlayer(t);
  ReverseBelts(t);
  MoveBaggage(t);
  TurnArrowsAndFloors(t);
  MoveBelts(t);
  FillHoles(t);
  FlySprings(t);
  LaunchSprings(t);
  CountGoals(t);
  EndMove(t);
  Fall(t);
  Warp(t);
}
