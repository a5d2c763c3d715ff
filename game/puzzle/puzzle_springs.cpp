// Springs (thrown baggage in block layer 1) and goal spots.
#include <algorithm>

#include "game/puzzle/puzzle_internal.h"

namespace puzzle {

namespace {

// The cell's flight is over: no velocity, offsets or flags are left for a later throw to read.
// Its height stays unless `down` (the baggage has come down).
void EndFlight(Tick& t, int cell, bool down) {
  CellAnim& a = t.g.stage.anim[cell];
  a.flightVelocityX = a.flightVelocityZ = 0.0f;
  a.flightOffsetX = a.flightOffsetZ = 0.0f;
  a.blockOffsetX = a.blockOffsetZ = 0.0f;
  a.inFlight = 0.0f;
  a.shortLanding = 0.0f;
  if (down) a.offsetY = 0.0f;
  t.g.stage.flightTicks[cell] = 0;
}

// The throw over `cell` stops where it is, resting on what the cell holds.
void StopFlight(Tick& t, int cell) { EndFlight(t, cell, false); }

// From now on the throw comes down straight over its own cell.
void TurnDownInPlace(Tick& t, int cell) {
  CellAnim& a = t.g.stage.anim[cell];
  a.flightVelocityX = a.flightVelocityZ = 0.0f;
  a.flightOffsetX = a.flightOffsetZ = 0.0f;
}

// A throw lifted out of its cell, to be put over another.
struct Throw {
  int8_t code;
  float velocityX, velocityZ, offsetY, shortLanding;
};

// Takes the throw out of `cell`: the cell keeps nothing of it (its height too when `clearHeight`).
Throw TakeThrow(Tick& t, int cell, bool clearHeight) {
  StageRecord& st = t.g.stage;
  const CellAnim& a = st.anim[cell];
  int8_t& block = st.image.block1[cell / kGridSize][cell % kGridSize];
  const Throw f{block, a.flightVelocityX, a.flightVelocityZ, a.offsetY, a.shortLanding};
  block = BLOCK_NONE;
  EndFlight(t, cell, clearHeight);
  return f;
}

// Puts a throw over `cell`, flying on with `ticks` to run from offsets (ox, oz).
void PutThrow(Tick& t, int cell, const Throw& f, int ticks, float ox, float oz) {
  StageRecord& st = t.g.stage;
  CellAnim& a = st.anim[cell];
  st.image.block1[cell / kGridSize][cell % kGridSize] = f.code;
  st.flightTicks[cell] = ticks;
  a.flightVelocityX = f.velocityX;
  a.flightVelocityZ = f.velocityZ;
  a.offsetY = f.offsetY;
  a.shortLanding = f.shortLanding;
  a.inFlight = 1.0f;
  a.flightOffsetX = ox;
  a.flightOffsetZ = oz;
  a.blockOffsetX = a.blockOffsetZ = 0.0f;
}

// The throw passes to the next cell, at the same height, with `ticks` to run from offsets (ox, oz).
void PassFlight(Tick& t, int cell, int next, int ticks, float ox, float oz, bool clearHeight) {
  PutThrow(t, next, TakeThrow(t, cell, clearHeight), ticks, ox, oz);
  t.Reregister();
}

// The throw over `cell` is baggage again, on (lr, lc).
void PutDown(Tick& t, int cell, int lr, int lc) {
  StageImage& s = t.img();
  const int r = cell / kGridSize, c = cell % kGridSize;
  s.baggage[lr][lc] = static_cast<int8_t>(s.block1[r][c] - FLYING_BAGGAGE);
  s.block1[r][c] = BLOCK_NONE;
  EndFlight(t, cell, true);
  t.Reregister();
}

// Thrown baggage comes down straight over its own cell, waiting in the air while baggage may not
// enter it (the player stands there, or something else is bound for it). Over a wall or baggage
// it stops and rests on top, at its height.
void ComeDownInPlace(Tick& t, int r, int c) {
  StageRecord& st = t.g.stage;
  const int cell = Index(r, c);
  CellAnim& a = st.anim[cell];
  TurnDownInPlace(t, cell);
  if (HoldsWallOrBaggage(st.image, r, c)) {
    if (st.flightTicks[cell] == kDescentTicks) StopFlight(t, cell);
    return;
  }
  if (!BaggageMayEnter(t, r, c, cell)) return;
  a.offsetY -= kBagSpeed;
  if (--st.flightTicks[cell] == 0) PutDown(t, cell, r, c);
}

// Thrown baggage over (r, c) lands on the cell its flight offsets reach; the target (tr, tc),
// free in this tick, takes it when baggage may not enter that cell.
void Land(Tick& t, int r, int c, int tr, int tc) {
  StageImage& s = t.img();
  GameState& g = t.g;
  const int self = Index(r, c);
  CellAnim& a = t.anim(r, c);
  int lr = r + FlightStep(1.03f, a.flightOffsetX), lc = c + FlightStep(1.03f, a.flightOffsetZ);
  if (!BaggageMayEnter(t, lr, lc, self)) lr = tr, lc = tc;
  const float vx = a.flightVelocityX, vz = a.flightVelocityZ;
  PutDown(t, self, lr, lc);
  const int landing = Index(lr, lc);
  const int floor = s.floor[lr][lc];
  if (floor == FLOOR_SPRING || floor == FLOOR_ICE || floor == FLOOR_HOLE) {
    CellAnim& la = g.stage.anim[landing];
    la.velocityX = vx;
    la.velocityZ = vz;
    if (floor == FLOOR_ICE && BaggageMayMove(t, lr, lc, lr - r, lc - c, landing)) g.stage.bagMoveTicks[landing] = kMoveTicks;
    if (floor == FLOOR_SPRING) {
      g.carryVelocityX[landing] = vx;
      g.carryVelocityZ[landing] = vz;
    }
  }
}

// Whether block layer 1 over (r, c) holds a throw that is still flying (it will move on).
bool FlyingOver(const StageRecord& st, int r, int c) {
  return InGrid(r, c) && st.image.block1[r][c] > FLYING_BAGGAGE && st.anim[Index(r, c)].inFlight == 1.0f;
}

// Coming down over (r, c) toward T = (r, c) + (sr, sc); flightTicks is 1 to 20. A throw that
// cannot go on at once waits where it is, at the top, and asks again next tick.
void ComeDown(Tick& t, int r, int c, int sr, int sc) {
  StageRecord& st = t.g.stage;
  StageImage& s = st.image;
  const int cell = Index(r, c);
  CellAnim& a = st.anim[cell];
  if (sr == 0 && sc == 0) return ComeDownInPlace(t, r, c);
  const int tr = r + sr, tc = c + sc;
  const bool atTop = st.flightTicks[cell] == kDescentTicks;
  // T's drawn place is cleared unless a throw of its own is drawn there.
  if (atTop && InGrid(tr, tc) && st.flightTicks[Index(tr, tc)] == 0) {
    CellAnim& ta = t.anim(tr, tc);
    ta.flightOffsetX = ta.flightOffsetZ = 0.0f;
    ta.blockOffsetX = ta.blockOffsetZ = 0.0f;
  }
  // A block ahead, or baggage resting in the air there: the throw stops at the top, or comes down
  // where it is. Another throw still flying over T does not stop it: the two pass each other.
  if (Block1At(s, tr, tc) != BLOCK_NONE && !FlyingOver(st, tr, tc))
    return atTop ? StopFlight(t, cell) : ComeDownInPlace(t, r, c);
  // Toward a free T the baggage may come down when it may move there. Over a taken T it goes on
  // at the top of its arc, where only the player standing there (in a passable wall) keeps it back.
  const bool free = !HoldsWallOrBaggage(s, tr, tc);
  const bool held = free ? !BaggageMayMove(t, r, c, sr, sc, cell) : PlayerHolds(t, tr, tc);
  if (held) {
    // The player, or baggage bound for T or coming down there: come down here, or wait at the top
    // over a wall or baggage. Once on its way down toward T, the throw waits where it is.
    if (atTop && !HoldsWallOrBaggage(s, r, c)) {
      TurnDownInPlace(t, cell);
      return ComeDownInPlace(t, r, c);
    }
    return;
  }
  // Coming down, it sweeps the lower part of its own cell too: it waits at the top while the
  // player holds that.
  if (free && atTop && PlayerHolds(t, r, c)) return;
  if (free) {
    a.offsetY -= kBagSpeed;
    a.flightOffsetX += a.flightVelocityX;
    a.flightOffsetZ += a.flightVelocityZ;
    if (--st.flightTicks[cell] == 0) Land(t, r, c, tr, tc);
    return;
  }
  // T is taken. Short of the landing, or below the top, the baggage comes down where it is when it
  // may; over a wall or baggage it goes on instead, or rests on a magnet's wall.
  if ((a.shortLanding == 1.0f || a.offsetY < 0.0f) && !HoldsWallOrBaggage(s, r, c)) return ComeDownInPlace(t, r, c);
  if (WallAt(s, tr, tc) == WALL_MAGNET) return StopFlight(t, cell);
  // Over an occupied cell the baggage goes on at the same height to the next one.
  a.flightOffsetX += a.flightVelocityX;
  a.flightOffsetZ += a.flightVelocityZ;
  if (--st.flightTicks[cell] != 0) return;
  const int nr = r + FlightStep(1.01f, a.flightOffsetX), nc = c + FlightStep(1.01f, a.flightOffsetZ);
  if (!InGrid(nr, nc) || (s.block1[nr][nc] != BLOCK_NONE && !FlyingOver(st, nr, nc))) return StopFlight(t, cell);
  const int next = Index(nr, nc);
  if (s.block1[nr][nc] != BLOCK_NONE) {
    const CellAnim& o = st.anim[next];
    if (st.flightTicks[next] == 1 && nr + FlightStep(o.flightVelocityX) == r && nc + FlightStep(o.flightVelocityZ) == c) {
      // Two throws passing over each other's cells, both at the end of their pass: they change places.
      const Throw mine = TakeThrow(t, cell, false), other = TakeThrow(t, next, false);
      PutThrow(t, next, mine, kDescentTicks, mine.velocityX, mine.velocityZ);
      PutThrow(t, cell, other, kDescentTicks, other.velocityX, other.velocityZ);
      t.Reregister();
      return;
    }
    // Another throw over N: wait at the end of the pass.
    a.flightOffsetX -= a.flightVelocityX;
    a.flightOffsetZ -= a.flightVelocityZ;
    st.flightTicks[cell] = 1;
    return;
  }
  const float offsetY = a.offsetY;
  const bool occupied = HoldsWallOrBaggage(s, nr, nc);
  PassFlight(t, cell, next, kDescentTicks, a.flightVelocityX, a.flightVelocityZ, false);
  st.anim[next].offsetY = offsetY;
  st.anim[next].shortLanding = 0.0f;
  // N has become free meanwhile: the baggage comes down there.
  if (!occupied) TurnDownInPlace(t, next);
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
  if (--st.flightTicks[cell] != kArcTopTicks) return;
  const int nr = r + sr, nc = c + sc;
  if (FlyingOver(st, nr, nc)) {
    // Another throw over the next cell: wait at the top of the rise until it has moved on.
    a.offsetY -= kBagSpeed;
    a.flightOffsetX -= a.flightVelocityX;
    a.flightOffsetZ -= a.flightVelocityZ;
    st.flightTicks[cell] += 1;
    return;
  }
  if ((nr == r && nc == c) || Block1At(s, nr, nc) != BLOCK_NONE) {
    // A block (or the border) ahead: the baggage comes down over its own cell.
    st.flightTicks[cell] = kDescentTicks;
    a.offsetY = 0.0f;
    TurnDownInPlace(t, cell);
    return;
  }
  PassFlight(t, cell, Index(nr, nc), kArcTopTicks, 0.0f, 0.0f, true);
  st.anim[Index(nr, nc)].offsetY = 0.0f;
}

}  // namespace

void FlySprings(Tick& t) {
  StageRecord& st = t.g.stage;
  const GridMask thrown = CellsInRange(st.image.block1, FLYING_BAGGAGE + 1, 127);
  bool any = false;
  for (int w = 0; w < GridMask::kWords && !any; ++w) any = thrown.w[w] != 0;
  if (!any) return;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      const int cell = Index(r, c);
      CellAnim& a = st.anim[cell];
      if (st.image.block1[r][c] <= FLYING_BAGGAGE) continue;
      if (a.inFlight != 1.0f) {
        // A throw that stopped in the air comes down once nothing holds it up.
        if (HoldsWallOrBaggage(st.image, r, c)) continue;
        a.inFlight = 1.0f;
        st.flightTicks[cell] = kDescentTicks;
        TurnDownInPlace(t, cell);
      }
      const int sr = FlightStep(a.flightVelocityX), sc = FlightStep(a.flightVelocityZ);
      if (st.flightTicks[cell] >= 1 && st.flightTicks[cell] <= kDescentTicks) ComeDown(t, r, c, sr, sc);
      else if (st.flightTicks[cell] > kDescentTicks) Rise(t, r, c, sr, sc);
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
    // Baggage resting on top of it holds the spring's baggage down, and baggage on its way off the
    // spring (pushed, or carried by a belt) is not thrown from where it started.
    if (s.block1[r][c] != BLOCK_NONE || st.bagMoveTicks[cell] != 0 || g.beltMoveTicks[cell] != 0) return;
    const float carryX = g.carryVelocityX[cell], carryZ = g.carryVelocityZ[cell];
    constexpr float kArc = static_cast<float>(kArcTopTicks);
    const int dc = std::clamp(static_cast<int>((kArc * g.lastPushVelocityZ + kArc * carryZ) / kCellSize), -1, 1);
    const int dr = std::clamp(static_cast<int>((kArc * g.lastPushVelocityX + kArc * carryX) / kCellSize), -1, 1);
    const int tr = r + dr, tc = c + dc;
    if (Block1At(s, tr, tc) != BLOCK_NONE) return;
    // Baggage that came to rest here without a direction stays: its flight would have none.
    const int sr = FlightStep(carryX), sc = FlightStep(carryZ);
    if (sr == 0 && sc == 0) return;
    // The throw rises through the cells of its first step at the player's height: it waits while
    // baggage may not pass them. When only the player holds them, standing on the first cell with
    // no other way out than back over the spring, it throws over the player.
    const auto held = [&](int hr, int hc) { return !BaggageMayPass(t, hr, hc); };
    if (AnyInTheWay(r, c, sr, sc, held)) {
      const auto bound = [&](int hr, int hc) { return BaggageBoundFor(t, hr, hc) || FlightHolds(t, hr, hc); };
      if (sr != 0 && sc != 0) return;
      if (bound(r + sr, c + sc) || !(r + sr == g.playerRow && c + sc == g.playerColumn)) return;
      const float px = t.playerX, pz = t.playerZ;
      for (const WalkDirection d : {WalkDirection::Up, WalkDirection::Down, WalkDirection::Left, WalkDirection::Right}) {
        const int wr = d == WalkDirection::Up ? -1 : d == WalkDirection::Down ? 1 : 0;
        const int wc = d == WalkDirection::Left ? -1 : d == WalkDirection::Right ? 1 : 0;
        if ((wr != -sr || wc != -sc) && !WalkRefused(g, px, pz, d)) return;
      }
      if (g.moveTicksX != 0 || g.moveTicksZ != 0) return;
    }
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
