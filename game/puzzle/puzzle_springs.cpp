// Springs (thrown baggage in block layer 1) and goal spots.
#include <algorithm>

#include "game/puzzle/puzzle_internal.h"

namespace puzzle {

namespace {

constexpr int kLaunchTicks = 41;
constexpr int kTopTicks = 21;  // a flight passes to the next cell when rising reaches this
constexpr int kDescentTicks = 20;

// The baggage stays in the air over its cell, drawn over the cell's centre.
void StopFlight(Tick& t, int cell) {
  CellAnim& a = t.g.stage.anim[cell];
  a.flightVelocityX = a.flightVelocityZ = 0.0f;
  a.flightOffsetX = a.flightOffsetZ = 0.0f;
  a.blockOffsetX = a.blockOffsetZ = 0.0f;
  a.inFlight = 0.0f;
  a.shortLanding = 0.0f;
  t.g.stage.flightTicks[cell] = 0;
}

// Thrown baggage goes down straight over its own cell. It waits in the air while that cell holds
// a wall, baggage or the player, or baggage is bound for it, so that nothing lands on top of them.
void ComeDownInPlace(Tick& t, int r, int c) {
  StageImage& s = t.img();
  const int cell = Index(r, c);
  CellAnim& a = t.g.stage.anim[cell];
  a.flightOffsetX = a.flightOffsetZ = 0.0f;
  if (HoldsWallOrBaggage(s, r, c) || PlayerHolds(t, r, c) || Bound(t, r, c, cell)) return;
  a.offsetY -= kBagSpeed;
  if (--t.g.stage.flightTicks[cell] != 0) return;
  a.flightVelocityX = a.flightVelocityZ = 0.0f;
  a.flightOffsetX = a.flightOffsetZ = 0.0f;
  a.offsetY = 0.0f;
  a.inFlight = 0.0f;
  a.shortLanding = 0.0f;
  s.baggage[r][c] = static_cast<int8_t>(s.block1[r][c] - FLYING_BAGGAGE);
  s.block1[r][c] = BLOCK_NONE;
  t.Reregister();
}

// Thrown baggage over (r, c) lands on the cell its flight offsets reach; the target (tr, tc),
// free in this tick, takes it when that cell is taken, held by the player or bound for baggage.
void Land(Tick& t, int r, int c, int tr, int tc) {
  StageImage& s = t.img();
  GameState& g = t.g;
  CellAnim& a = t.anim(r, c);
  const int self = Index(r, c);
  const auto free = [&](int fr, int fc) {
    return InGrid(fr, fc) && !HoldsWallOrBaggage(s, fr, fc) && !PlayerHolds(t, fr, fc) && !Bound(t, fr, fc, self);
  };
  int lr = r + FlightStep(1.03f, a.flightOffsetX), lc = c + FlightStep(1.03f, a.flightOffsetZ);
  if (!free(lr, lc)) lr = tr, lc = tc;
  a.offsetY = 0.0f;
  a.flightOffsetX = a.flightOffsetZ = 0.0f;
  a.inFlight = 0.0f;
  s.baggage[lr][lc] = static_cast<int8_t>(s.block1[r][c] - FLYING_BAGGAGE);
  s.block1[r][c] = BLOCK_NONE;
  a.shortLanding = 0.0f;
  const int landing = Index(lr, lc);
  const int floor = s.floor[lr][lc];
  if (floor == FLOOR_SPRING || floor == FLOOR_ICE || floor == FLOOR_HOLE) {
    CellAnim& la = g.stage.anim[landing];
    la.velocityX = a.flightVelocityX;
    la.velocityZ = a.flightVelocityZ;
    if (floor == FLOOR_ICE && free(2 * lr - r, 2 * lc - c)) g.stage.bagMoveTicks[landing] = kMoveTicks;
    if (floor == FLOOR_SPRING) {
      g.carryVelocityX[landing] = a.flightVelocityX;
      g.carryVelocityZ[landing] = a.flightVelocityZ;
    }
  }
  a.flightVelocityX = a.flightVelocityZ = 0.0f;
  t.Reregister();
}

// Coming down over (r, c) toward T = (r, c) + (sr, sc); flightTicks is 1 to 20.
void ComeDown(Tick& t, int r, int c, int sr, int sc) {
  StageRecord& st = t.g.stage;
  StageImage& s = st.image;
  const int cell = Index(r, c);
  CellAnim& a = st.anim[cell];
  const int tr = r + sr, tc = c + sc;
  if (st.flightTicks[cell] == kDescentTicks && InGrid(tr, tc)) {
    CellAnim& ta = t.anim(tr, tc);
    ta.flightOffsetX = ta.flightOffsetZ = 0.0f;
    ta.blockOffsetX = ta.blockOffsetZ = 0.0f;
  }
  // A throw that has begun to come down over its own cell goes on down there.
  if (st.flightTicks[cell] < kDescentTicks && a.flightOffsetX == 0.0f && a.flightOffsetZ == 0.0f)
    return ComeDownInPlace(t, r, c);
  if (Block1At(s, tr, tc) != BLOCK_NONE) return StopFlight(t, cell);
  // The player's cell, or baggage on its way to T or thrown toward it, keeps the throw from landing there.
  if (PlayerInTheWay(t, r, c, sr, sc) || Bound(t, tr, tc, cell)) return ComeDownInPlace(t, r, c);
  if (!HoldsWallOrBaggage(s, tr, tc)) {
    a.offsetY -= kBagSpeed;
    a.flightOffsetX += a.flightVelocityX;
    a.flightOffsetZ += a.flightVelocityZ;
    if (--st.flightTicks[cell] == 0) Land(t, r, c, tr, tc);
    return;
  }
  // Short of the landing, or already below the top (T was taken while it came down), the baggage
  // comes down where it is.
  if (a.shortLanding == 1.0f || a.offsetY < 0.0f) return ComeDownInPlace(t, r, c);
  if (WallAt(s, tr, tc) == WALL_MAGNET) return StopFlight(t, cell);
  // Over an occupied cell the baggage goes on at the same height to the next one.
  a.flightOffsetX += a.flightVelocityX;
  a.flightOffsetZ += a.flightVelocityZ;
  if (--st.flightTicks[cell] != 0) return;
  const int nr = r + FlightStep(1.01f, a.flightOffsetX), nc = c + FlightStep(1.01f, a.flightOffsetZ);
  if (!InGrid(nr, nc) || s.block1[nr][nc] != BLOCK_NONE || !HoldsWallOrBaggage(s, nr, nc) || a.shortLanding == 1.0f ||
      FlightHolds(t, nr, nc, cell))
    return;
  const int next = Index(nr, nc);
  CellAnim& na = st.anim[next];
  st.flightTicks[next] = kDescentTicks;
  s.block1[nr][nc] = s.block1[r][c];
  s.block1[r][c] = BLOCK_NONE;
  na.flightVelocityX = a.flightVelocityX;
  na.flightVelocityZ = a.flightVelocityZ;
  na.offsetY = a.offsetY;
  na.shortLanding = a.shortLanding;
  na.inFlight = a.inFlight;
  a.flightOffsetX = a.flightOffsetZ = 0.0f;
  na.flightOffsetX = a.flightVelocityX;
  na.flightOffsetZ = a.flightVelocityZ;
  a.flightVelocityX = a.flightVelocityZ = 0.0f;
  a.shortLanding = 0.0f;
  a.inFlight = 0.0f;
  t.Reregister();
}

// Rising over (r, c); flightTicks is above 20. At 21 the baggage passes to the next cell.
void Rise(Tick& t, int r, int c, int sr, int sc) {
  StageRecord& st = t.g.stage;
  StageImage& s = st.image;
  const int cell = Index(r, c);
  CellAnim& a = st.anim[cell];
  a.offsetY += kBagSpeed;
  a.flightOffsetX += a.flightVelocityX;
  a.flightOffsetZ += a.flightVelocityZ;
  if (--st.flightTicks[cell] != kTopTicks) return;
  const int nr = r + sr, nc = c + sc;
  // A block (or the border) ahead, or another throw on its way there, stops the flight at the top
  // rather than being replaced.
  if ((nr == r && nc == c) || Block1At(s, nr, nc) != BLOCK_NONE || FlightHolds(t, nr, nc, cell))
    return StopFlight(t, cell);
  const int next = Index(nr, nc);
  CellAnim& na = st.anim[next];
  na.inFlight = 1.0f;
  a.inFlight = 0.0f;
  st.flightTicks[next] = kTopTicks;
  na.flightVelocityX = a.flightVelocityX;
  na.flightVelocityZ = a.flightVelocityZ;
  na.shortLanding = a.shortLanding;
  na.offsetY = 0.0f;
  a.flightOffsetX = a.flightOffsetZ = a.blockOffsetX = a.blockOffsetZ = 0.0f;
  na.flightOffsetX = na.flightOffsetZ = na.blockOffsetX = na.blockOffsetZ = 0.0f;
  st.flightTicks[cell] = 0;
  a.offsetY = 0.0f;
  a.flightVelocityX = a.flightVelocityZ = 0.0f;
  a.shortLanding = 0.0f;
  s.block1[nr][nc] = s.block1[r][c];
  s.block1[r][c] = BLOCK_NONE;
  t.Reregister();
}

}  // namespace

void FlySprings(Tick& t) {
  StageRecord& st = t.g.stage;
  // Thrown baggage acts only while its flightTicks runs.
  if (!AnyNonZero(st.flightTicks, kGridCells)) return;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      const int cell = Index(r, c);
      const CellAnim& a = st.anim[cell];
      if (a.inFlight != 1.0f) continue;
      const int sr = FlightStep(21.0f, a.flightVelocityX), sc = FlightStep(21.0f, a.flightVelocityZ);
      if (st.flightTicks[cell] >= 1 && st.flightTicks[cell] <= kDescentTicks) ComeDown(t, r, c, sr, sc);
      if (st.flightTicks[cell] > kDescentTicks) Rise(t, r, c, sr, sc);
    }
}

void LaunchSprings(Tick& t) {
  GameState& g = t.g;
  StageRecord& st = g.stage;
  StageImage& s = st.image;
  ForCells(CellsWithBaggage(s) & CellsInRange(s.floor, FLOOR_SPRING, FLOOR_SPRING), [&](int r, int c) {
    const int cell = Index(r, c);
    CellAnim& a = st.anim[cell];
    if (st.flightTicks[cell] != 0 || a.flightVelocityX != 0.0f || static_cast<int>(10.0f * a.flightVelocityZ) != 0 ||
        static_cast<int>(a.inFlight) != 0)
      return;
    const float carryX = g.carryVelocityX[cell], carryZ = g.carryVelocityZ[cell];
    const int dc = std::clamp(static_cast<int>((21.0f * g.lastPushVelocityZ + 21.0f * carryZ) / kCellSize), -1, 1);
    const int dr = std::clamp(static_cast<int>((21.0f * g.lastPushVelocityX + 21.0f * carryX) / kCellSize), -1, 1);
    const int tr = r + dr, tc = c + dc;
    if (Block1At(s, tr, tc) != BLOCK_NONE) return;
    // Baggage that came to rest here without a direction stays: its flight would have none.
    const int sr = FlightStep(21.0f, carryX), sc = FlightStep(21.0f, carryZ);
    if (sr == 0 && sc == 0) return;
    // The throw rises at the player's height toward the cell its flight goes to (the carried
    // direction; T also counts the latest push): it waits while the player holds T or a cell in
    // the flight's way, or other baggage is bound for them.
    const auto held = [&](int hr, int hc) { return PlayerHolds(t, hr, hc) || Bound(t, hr, hc); };
    if (held(tr, tc) || AnyInTheWay(r, c, sr, sc, held)) return;
    a.flightVelocityZ = a.flightOffsetZ = carryZ;
    a.flightVelocityX = a.flightOffsetX = carryX;
    // Drawn from where it starts, not where an earlier throw over this cell was last drawn.
    a.blockOffsetZ = carryZ;
    a.blockOffsetX = carryX;
    const bool farBlocked = WallAt(s, r + 2 * dr, c + 2 * dc) > 0 || BaggageAt(s, r + 2 * dr, c + 2 * dc) > 0;
    a.shortLanding = !HoldsWallOrBaggage(s, tr, tc) && farBlocked ? 1.0f : 0.0f;
    a.offsetY = -kCellSize;
    a.inFlight = 1.0f;
    st.flightTicks[cell] = kLaunchTicks;
    g.carryVelocityX[cell] = g.carryVelocityZ[cell] = 0.0f;
    s.block1[r][c] = static_cast<int8_t>(FlyingCode(s.baggage[r][c]));
    s.baggage[r][c] = BAGGAGE_NONE;
    t.host.PlaySe(SE_SPRING);
    t.Reregister();
  });
}

void CountGoals(Tick& t) {
  GameState& g = t.g;
  StageRecord& st = g.stage;
  StageImage& s = st.image;
  g.goalFilled = 0;
  ForCells(CellsInRange(s.floor, FLOOR_GOAL, FLOOR_GOAL) | CellsInRange(st.goalLayer, kGoalLayerFilled, kGoalLayerFilled), [&](int r, int c) {
    const int cell = Index(r, c);
    const int wall = s.wall[r][c];
    const bool filled =
        s.floor[r][c] == FLOOR_GOAL &&
        (s.baggage[r][c] > 0 || (wall >= CapturedCode(BAGGAGE_PLAIN) && wall <= CapturedCode(BAGGAGE_ARROW_RIGHT)));
    if (filled) {
      st.goalLayer[cell] = kGoalLayerFilled;
      g.goalFilled += 1;
      if (st.goalAnnounced[cell] == 0) {
        t.host.PlaySe(SE_GOAL_FILLED);
        st.goalAnnounced[cell] = 1;
        t.Reregister();
      }
    } else if (st.goalLayer[cell] == kGoalLayerFilled) {
      st.goalLayer[cell] = 0;
      st.goalAnnounced[cell] = 0;
      t.Reregister();
    }
  });
}

}  // namespace puzzle
