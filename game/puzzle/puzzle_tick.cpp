// One tick of the puzzle: the order of the rules, the player's move, pushes and the history.
#include "game/puzzle/puzzle_internal.h"

#include <algorithm>
#include <cmath>

namespace puzzle {

namespace {

// Extra velocity of a push by kind: 0 straight, 1 a step right, 2 up, 3 left, 4 down.
constexpr float kPushExtraZ[5] = {0.0f, kBagSpeed, 0.0f, -kBagSpeed, 0.0f};
constexpr float kPushExtraX[5] = {0.0f, 0.0f, -kBagSpeed, 0.0f, kBagSpeed};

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
bool PlayerRefused(const Tick& t, int tr, int tc, int dr, int dc) { return !PlayerMayEnter(t, tr, tc, dr, dc); }

// Baggage on (r, c) that is moving (followed, never pushed) or sinking (out of reach).
bool Unpushable(const Tick& t, int r, int c) {
  const int cell = Index(r, c);
  return t.g.stage.bagMoveTicks[cell] != 0 || t.g.beltMoveTicks[cell] != 0 || Sinking(t.g.stage.image, r, c);
}

// The push kind for the baggage resting on T, or -1 when the push is refused: the baggage may not
// move to the cell it goes to. A diagonal push passes the corners of walls and resting baggage.
int PushKind(const Tick& t, int tr, int tc, int dr, int dc) {
  int sr = 0, sc = 0, kind = 0;
  if (!PushStep(BaggageAt(t.g.stage.image, tr, tc), dr, dc, sr, sc, kind)) return -1;
  return CrateMayMove(t, tr, tc, sr, sc, {Holder::kMove, Index(tr, tc)}) ? kind : -1;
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
    } else if (HoldsBaggage(s, tr, tc) && t.g.stage.bagMoveTicks[Index(tr, tc)] == 0) {
      // Baggage moving off ahead of the player was let through as followed.
      targetHeldBaggage = true;
      kind = Unpushable(t, tr, tc) ? -1 : PushKind(t, tr, tc, dr, dc);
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

// A move ends on the cell the position reaches, snapped to it; the player held that cell all
// through the move.
void EndMove(Tick& t) {
  GameState& g = t.g;
  for (int axis = 0; axis < 2; ++axis) {
    double& v = axis == 0 ? g.moveVelocityZ : g.moveVelocityX;
    const int ticks = axis == 0 ? g.moveTicksZ : g.moveTicksX;
    if (v == 0.0 || ticks != 0) continue;
    v = 0.0;
    ComputePlayerCell(g, t.playerX, t.playerZ);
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
  if (HoldsBaggage(t.img(), sr, sc) || !PlayerMayEnter(t, sr, sc, 0, 0)) return;
  t.host.PlaySe(SE_WARP);
  if (t.host.KeepsHistory()) g.StoreWarpHistory(t.playerX, t.playerZ);
  g.undoCount = 0;
  t.playerX = CellPosition(t.img().startRow);
  t.playerZ = CellPosition(t.img().startColumn);
  StopPlayer(g);
}

}  // namespace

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
  Starters none;
  const Tick t{state, host, host.x, host.z, none};
  const int dr = d == WalkDirection::Up ? -1 : d == WalkDirection::Down ? 1 : 0;
  const int dc = d == WalkDirection::Left ? -1 : d == WalkDirection::Right ? 1 : 0;
  const int tr = PlayerCellIndex(playerX) + dr, tc = PlayerCellIndex(playerZ) + dc;
  if (PlayerRefused(t, tr, tc, dr, dc)) return true;
  if (!HoldsBaggage(g.stage.image, tr, tc) || g.stage.bagMoveTicks[Index(tr, tc)] != 0) return false;
  return Unpushable(t, tr, tc) || PushKind(t, tr, tc, dr, dc) < 0;
}

bool CellRefusesWalk(int floor, int wall, int baggage, int dr, int dc) {
  // Captured baggage is 11 to 15; every code from 9 up stops the player (the layer leaves 4 to 10
  // unused).
  if (wall == WALL_SOLID || wall == WALL_MAGNET || wall >= 9) return true;
  if (floor == FLOOR_HOLE || (floor >= FLOOR_BELT_UP && floor <= FLOOR_BELT_LEFT && baggage > 0)) return true;
  return (floor == FLOOR_ONE_WAY_UP && dr > 0) || (floor == FLOOR_ONE_WAY_DOWN && dr < 0) ||
         (floor == FLOOR_ONE_WAY_LEFT && dc > 0) || (floor == FLOOR_ONE_WAY_RIGHT && dc < 0);
}

bool PushStep(int code, int dr, int dc, int& sr, int& sc, int& kind) {
  // (dr, dc) of arrow baggage codes 2 to 5: up, left, down, right.
  static constexpr int kArrowDr[4] = {-1, 0, 1, 0};
  static constexpr int kArrowDc[4] = {0, -1, 0, 1};
  sr = dr, sc = dc, kind = 0;
  if (code < BAGGAGE_ARROW_UP || code > BAGGAGE_ARROW_RIGHT) return true;
  const int ar = kArrowDr[code - BAGGAGE_ARROW_UP], ac = kArrowDc[code - BAGGAGE_ARROW_UP];
  if (ar == -dr && ac == -dc) return false;
  if (ar == dr && ac == dc) {
    kind = dc > 0 ? 1 : 0;  // the same velocity as a straight push once clamped
    return true;
  }
  // Across the move: one cell diagonally.
  sr += ar, sc += ac;
  kind = ac > 0 ? 1 : ar < 0 ? 2 : ac < 0 ? 3 : 4;
  return true;
}

int PlayerCellIndex(float position) { return static_cast<int>(position * 1.015f) / kCellSize; }

void ComputePlayerCell(GameState& g, float playerX, float playerZ) {
  g.playerRow = PlayerCellIndex(playerX);
  g.playerColumn = PlayerCellIndex(playerZ);
}

void PuzzleTick(GameState& g, PuzzleHost& host) {
  using namespace puzzle;
  if (!host.HasRenderer()) return;
  static thread_local Starters starters;
  Tick t{g, host, host.PlayerX(), host.PlayerZ(), starters};
  // The order matters: the floor breaks before the move's tests, belts start before the player's
  // tests, the baggage moves before the goal count, and the move ends after all of them.
  ComputePlayerCell(g, t.playerX, t.playerZ);
  g.waitClock += 1;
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
