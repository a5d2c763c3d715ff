// Springs (thrown baggage in block layer 1) and goal spots.
#include <algorithm>

#include "game/puzzle/puzzle_internal.h"

namespace puzzle {

namespace {

// The cell's flight is over: no velocity, offsets or flags are left for a later throw to read.
// Its height stays unless `down` (the baggage has left the air over the cell, or come down).
void EndFlight(Tick& t, int cell, bool down) {
  CellAnim& a = t.g.stage.anim[cell];
  t.g.topSince[cell] = 0;
  a.flightVelocityX = a.flightVelocityZ = 0.0f;
  a.flightOffsetX = a.flightOffsetZ = 0.0f;
  a.blockOffsetX = a.blockOffsetZ = 0.0f;
  a.inFlight = 0.0f;
  a.shortLanding = 0.0f;
  if (down) a.offsetY = 0.0f;
  t.g.stage.flightTicks[cell] = 0;
}

// The throw over `from` passes to the top of its arc over `to`, at offsetY `height`, and waits
// there for its way on. The cell it leaves keeps nothing of it.
void MoveToTop(Tick& t, int from, int to, float height, bool keepShortLanding) {
  StageRecord& st = t.g.stage;
  const CellAnim& a = st.anim[from];
  CellAnim& n = st.anim[to];
  int8_t& block = st.image.block1[from / kGridSize][from % kGridSize];
  st.image.block1[to / kGridSize][to % kGridSize] = block;
  block = BLOCK_NONE;
  n.flightVelocityX = a.flightVelocityX;
  n.flightVelocityZ = a.flightVelocityZ;
  n.shortLanding = keepShortLanding ? a.shortLanding : 0.0f;
  n.inFlight = 1.0f;
  n.offsetY = height;
  n.flightOffsetX = n.flightOffsetZ = 0.0f;
  n.blockOffsetX = n.blockOffsetZ = 0.0f;
  st.flightTicks[to] = kArcTopTicks;
  t.g.topSince[to] = 0;
  EndFlight(t, from, true);
  t.Reregister();
}

// The throw over `cell` is baggage again, on (lr, lc): come down toward it (`onItsWay`, with the
// flight's velocity) or in place.
void Land(Tick& t, int cell, int lr, int lc, bool onItsWay) {
  StageRecord& st = t.g.stage;
  StageImage& s = st.image;
  GameState& g = t.g;
  int8_t& block = s.block1[cell / kGridSize][cell % kGridSize];
  const int8_t code = static_cast<int8_t>(block - FLYING_BAGGAGE);
  const float vx = st.anim[cell].flightVelocityX, vz = st.anim[cell].flightVelocityZ;
  block = BLOCK_NONE;
  EndFlight(t, cell, true);
  const int landing = Index(lr, lc);
  Arrive(t, lr, lc, code);
  st.anim[landing].offsetY = 0.0f;
  if (!onItsWay) {
    // Come down in place, it has no direction left to be thrown or slide with.
    g.carryVelocityX[landing] = g.carryVelocityZ[landing] = 0.0f;
  } else if (s.floor[lr][lc] == FLOOR_SPRING) {
    g.carryVelocityX[landing] = vx;  // thrown again
    g.carryVelocityZ[landing] = vz;
  } else if (s.floor[lr][lc] == FLOOR_ICE && CrateMayMove(t, lr, lc, Sign(vx), Sign(vz), {Holder::kMove, landing})) {
    CellAnim& la = st.anim[landing];
    la.velocityX = vx;
    la.velocityZ = vz;
    st.bagMoveTicks[landing] = kMoveTicks;  // slides on
  }
  t.Reregister();
}

// Whether a throw that cannot go on at once waits (what holds its way moves on) or never will.
enum class Way { kGo, kWait, kStuck };

Way Worst(Way a, Way b) { return static_cast<int>(a) > static_cast<int>(b) ? a : b; }

struct Plan {
  Flight segment;  // kComingDown, kPassing, kDownInPlace, or kResting when it stays
  Way way;
};

// The throws whose plans are being worked out, to find a ring of throws waiting for each other.
struct Path {
  int cells[kGridCells / 8];
  int n = 0;
  bool Has(int cell) const { return std::find(cells, cells + n, cell) != cells + n; }
};

Plan PlanAtTop(const Tick& t, int cell, Path& path);

void LaunchStep(const GameState& g, int cell, int& sr, int& sc);

// The tick a throw at the top over `cell`, or baggage on the spring of `cell`, began to wait (the
// current tick for one that has not waited).
int64_t TopSince(const Tick& t, int cell) { return t.g.topSince[cell] != 0 ? t.g.topSince[cell] : t.g.waitClock; }
int64_t SpringSince(const Tick& t, int cell) { return static_cast<int64_t>(t.g.waitClock) - t.g.startWait[cell]; }

// The tick the mover over or on `cell` began to wait to go on, with the cell's step: a throw at the
// top of its arc, or baggage on a spring waiting to be thrown (its own cell clear, so that it waits
// for the cells ahead alone). The current tick for one that has not waited; -1 for anything else.
int64_t WaitingSince(const Tick& t, int cell, int& sr, int& sc) {
  const StageRecord& st = t.g.stage;
  const int r = cell / kGridSize, c = cell % kGridSize;
  sr = sc = 0;
  switch (FlightOf(st, cell)) {
    case Flight::kAtTop:
      FlightStepOf(st, cell, sr, sc);
      return TopSince(t, cell);
    case Flight::kNone:
      if (st.image.floor[r][c] != FLOOR_SPRING || st.image.baggage[r][c] <= 0 || st.bagMoveTicks[cell] != 0 ||
          t.g.beltMoveTicks[cell] != 0 || st.anim[cell].inFlight != 0.0f || st.image.block1[r][c] != BLOCK_NONE ||
          HeldLevels(t, r, c) != 0)
        return -1;
      LaunchStep(t.g, cell, sr, sc);
      return SpringSince(t, cell);
    default: return -1;
  }
}

// Whether a throw at the top of its arc or a spring's baggage that began to wait before the mover
// of `self` (`mine`; at the same tick, earlier in the pass) wants to enter (r, c), and does not
// wait for `self`'s own cell: then `self` lets it go first. So of the waiters that want one cell
// the earliest gets it once what holds it moves on, and none waits for ever behind others. Springs
// among themselves take turns as every start does (ServeLongestWaiting): `springsToo` is false for
// a spring.
bool OlderWaiterWants(const Tick& t, int r, int c, int self, int64_t mine, bool springsToo) {
  bool wants = false;
  for (int nr = r - 1; nr <= r + 1 && !wants; ++nr)
    for (int nc = c - 1; nc <= c + 1 && !wants; ++nc) {
      const int other = Index(nr, nc);
      if (!InGrid(nr, nc) || other == self) continue;
      int sr = 0, sc = 0;
      const int64_t theirs = WaitingSince(t, other, sr, sc);
      if (theirs < 0 || theirs > mine || (theirs == mine && other > self) || (sr == 0 && sc == 0)) continue;
      if (!springsToo && FlightOf(t.g.stage, other) != Flight::kAtTop) continue;
      // Only a waiter that goes once its holders move on: none waits for the player or for a
      // block or a resting throw in its way.
      bool enters = false, waitsForSelf = false, mayWaitLong = false;
      AnyInTheWay(nr, nc, sr, sc, [&](int wr, int wc) {
        enters |= wr == r && wc == c;
        waitsForSelf |= Index(wr, wc) == self;
        if (!InGrid(wr, wc)) {
          mayWaitLong = true;
          return false;
        }
        Holder by;
        HeldLevels(t, wr, wc, {}, {}, &by);
        const int8_t block = Block1At(t.g.stage.image, wr, wc);
        mayWaitLong |= by.kind == Holder::kPlayer || (block != BLOCK_NONE && block <= FLYING_BAGGAGE) ||
                       FlightOf(t.g.stage, Index(wr, wc)) == Flight::kResting;
        return false;
      });
      wants = enters && !waitsForSelf && !mayWaitLong;
    }
  return wants;
}

// Whether the mover of `self` that would enter the cells of its step from (r, c) lets an older
// waiter go first.
bool YieldsToOlder(const Tick& t, int r, int c, int sr, int sc, int self, int64_t mine) {
  return AnyInTheWay(r, c, sr, sc, [&](int wr, int wc) { return OlderWaiterWants(t, wr, wc, self, mine, true); });
}

// (r, c) at `levels` for the throw over `self`: kGo when nobody else holds it; kWait when what
// holds it is moving, the player, a throw over a free cell (it comes down) or one at the top that
// goes on; kStuck when a throw rests there over a taken cell or waits for good.
Way HeldFor(const Tick& t, int r, int c, unsigned levels, int self, Path& path) {
  Holder by;
  if ((HeldLevels(t, r, c, {Holder::kThrow, self}, {}, &by) & levels) == 0) return Way::kGo;
  if (by.kind != Holder::kThrow) return Way::kWait;
  switch (FlightOf(t.g.stage, by.cell)) {
    case Flight::kResting: return GroundFree(t.g.stage.image, by.cell / kGridSize, by.cell % kGridSize) ? Way::kWait : Way::kStuck;
    case Flight::kAtTop: return PlanAtTop(t, by.cell, path).way == Way::kStuck ? Way::kStuck : Way::kWait;
    default: return Way::kWait;
  }
}

// The cells a move of the throw over (r, c) by (sr, sc) enters, at `levels`; air with a block in
// it is never free.
Way WayFor(const Tick& t, int r, int c, int sr, int sc, unsigned levels, int self, Path& path) {
  Way way = Way::kGo;
  AnyInTheWay(r, c, sr, sc, [&](int wr, int wc) {
    const int8_t block = Block1At(t.g.stage.image, wr, wc);
    way = Worst(way, block != BLOCK_NONE && block <= FLYING_BAGGAGE ? Way::kStuck : HeldFor(t, wr, wc, levels, self, path));
    return false;
  });
  return way;
}

// What the throw at the top of its arc over `cell` does now. Toward a free cell it comes down;
// over a taken one it passes on at the same height; over a free cell of its own it comes down in
// place when it cannot go on at once (or was thrown short of a taken landing). A throw over a
// taken cell waits for its way on while what holds it will move on, and otherwise rests there.
Plan PlanAtTop(const Tick& t, int cell, Path& path) {
  if (path.Has(cell) || path.n == static_cast<int>(sizeof path.cells / sizeof path.cells[0]))
    return {Flight::kResting, Way::kStuck};  // throws waiting for each other in a ring
  path.cells[path.n++] = cell;
  const StageRecord& st = t.g.stage;
  const StageImage& s = st.image;
  const int r = cell / kGridSize, c = cell % kGridSize;
  int sr = 0, sc = 0;
  FlightStepOf(st, cell, sr, sc);
  const int tr = r + sr, tc = c + sc;
  Flight segment = Flight::kResting;
  Way wayOn = Way::kStuck;
  const int8_t ahead = Block1At(s, tr, tc);
  if ((sr == 0 && sc == 0) || !InGrid(tr, tc) || (ahead != BLOCK_NONE && ahead <= FLYING_BAGGAGE) ||
      WallAt(s, tr, tc) == WALL_MAGNET) {
    // Nowhere to go: the border, a block or a magnet ahead.
  } else if (GroundFree(s, tr, tc)) {
    segment = Flight::kComingDown;
    wayOn = Worst(WayFor(t, r, c, sr, sc, kBody, cell, path), HeldFor(t, r, c, kGround, cell, path));
  } else {
    segment = Flight::kPassing;
    // Baggage sinking there shares the cell's height: pass once it has sunk away.
    wayOn = Sinking(s, tr, tc) ? Way::kWait : WayFor(t, r, c, sr, sc, kAir, cell, path);
  }
  if (wayOn == Way::kGo && YieldsToOlder(t, r, c, sr, sc, cell, TopSince(t, cell))) wayOn = Way::kWait;
  Plan plan{Flight::kResting, Way::kStuck};
  if (GroundFree(s, r, c)) {
    if (wayOn == Way::kGo && (segment == Flight::kComingDown || st.anim[cell].shortLanding != 1.0f)) {
      plan = {segment, Way::kGo};
    } else {
      // A mover entering the cell below is the only thing that keeps it in the air: it waits.
      plan = {Flight::kDownInPlace, HeldFor(t, r, c, kGround, cell, path) == Way::kGo ? Way::kGo : Way::kWait};
    }
  } else if (wayOn != Way::kStuck) {
    plan = {segment, wayOn};
  }
  --path.n;
  return plan;
}

// One tick of a throw coming down, passing or coming down in place; `step` counts its ticks from
// the top, 1 to kArcTopTicks. It moves one tick's travel along its step, and down to the ground
// in the ticks it has; at the last it lands, or is at the top over the next cell.
void Advance(Tick& t, int cell, Flight segment) {
  StageRecord& st = t.g.stage;
  CellAnim& a = st.anim[cell];
  const int step = kArcTopTicks - --st.flightTicks[cell];
  if (segment == Flight::kPassing) a.offsetY = kPassHeight;
  else a.offsetY = std::max(std::min(a.offsetY, kBagSpeed * static_cast<float>(1 - step)), -static_cast<float>(kCellSize));
  const float along = std::min(kBagSpeed * static_cast<float>(step), static_cast<float>(kCellSize));
  a.flightOffsetX = static_cast<float>(Sign(a.flightVelocityX)) * along;
  a.flightOffsetZ = static_cast<float>(Sign(a.flightVelocityZ)) * along;
  if (st.flightTicks[cell] != 0) return;
  const int r = cell / kGridSize, c = cell % kGridSize;
  int sr = 0, sc = 0;
  FlightStepOf(st, cell, sr, sc);
  switch (segment) {
    case Flight::kComingDown: return Land(t, cell, r + sr, c + sc, true);
    case Flight::kPassing: return MoveToTop(t, cell, Index(r + sr, c + sc), kPassHeight, false);
    default: return Land(t, cell, r, c, false);
  }
}

// Rising off its spring toward the next cell; flightTicks is above kArcTopTicks.
void Rise(Tick& t, int cell) {
  StageRecord& st = t.g.stage;
  CellAnim& a = st.anim[cell];
  const int step = kLaunchTicks - --st.flightTicks[cell];
  a.offsetY = std::min(-static_cast<float>(kCellSize) + kBagSpeed * static_cast<float>(step), 0.0f);
  const float along = std::min(kBagSpeed * static_cast<float>(step + 1), static_cast<float>(kCellSize));
  a.flightOffsetX = static_cast<float>(Sign(a.flightVelocityX)) * along;
  a.flightOffsetZ = static_cast<float>(Sign(a.flightVelocityZ)) * along;
  if (st.flightTicks[cell] != kArcTopTicks) return;
  int sr = 0, sc = 0;
  FlightStepOf(st, cell, sr, sc);
  MoveToTop(t, cell, Index(cell / kGridSize + sr, cell % kGridSize + sc), 0.0f, true);
}

// At the top of its arc over `cell`: go on, wait, or rest on what is below.
void AtTop(Tick& t, int cell) {
  Path path;
  const Plan plan = PlanAtTop(t, cell, path);
  StageRecord& st = t.g.stage;
  CellAnim& a = st.anim[cell];
  if (plan.way == Way::kStuck) {
    // Resting on top of what stands below, at its height; it comes down once the cell is free.
    const float height = a.offsetY;
    EndFlight(t, cell, false);
    a.offsetY = height;
    return;
  }
  if (plan.way != Way::kGo) {
    if (t.g.topSince[cell] == 0) t.g.topSince[cell] = t.g.waitClock;
    return;
  }
  t.g.topSince[cell] = 0;
  if (plan.segment == Flight::kDownInPlace) a.flightVelocityX = a.flightVelocityZ = 0.0f;
  st.flightTicks[cell] = kArcTopTicks;
  Advance(t, cell, plan.segment);
}

// Whether the baggage resting on spring (r, c) may be thrown by (sr, sc) now: nothing over the
// spring, nobody in the cells the rising throw passes (the player included), no block or throw in
// the air there, no baggage sinking where it will be.
bool MayLaunch(const Tick& t, int r, int c, int sr, int sc) {
  const StageImage& s = t.g.stage.image;
  if (s.block1[r][c] != BLOCK_NONE || HeldLevels(t, r, c) != 0) return false;
  const int cell = Index(r, c);
  return !AnyInTheWay(r, c, sr, sc, [&](int wr, int wc) {
    return !AirFree(s, wr, wc) || Sinking(s, wr, wc) || HeldLevels(t, wr, wc) != 0 ||
           OlderWaiterWants(t, wr, wc, cell, SpringSince(t, cell), false);
  });
}

// The step a spring throws the baggage on (r, c) with: the velocity it arrived with.
void LaunchStep(const GameState& g, int cell, int& sr, int& sc) {
  sr = FlightStep(g.carryVelocityX[cell]);
  sc = FlightStep(g.carryVelocityZ[cell]);
}

void Launch(Tick& t, int r, int c) {
  GameState& g = t.g;
  StageRecord& st = g.stage;
  StageImage& s = st.image;
  const int cell = Index(r, c);
  CellAnim& a = st.anim[cell];
  int sr = 0, sc = 0;
  LaunchStep(g, cell, sr, sc);
  const float carryX = g.carryVelocityX[cell], carryZ = g.carryVelocityZ[cell];
  a.flightVelocityZ = a.flightOffsetZ = carryZ;
  a.flightVelocityX = a.flightOffsetX = carryX;
  // Drawn from where it starts, not where an earlier throw over this cell was last drawn.
  a.blockOffsetZ = carryZ;
  a.blockOffsetX = carryX;
  const bool farTaken = WallAt(s, r + 2 * sr, c + 2 * sc) > 0 || BaggageAt(s, r + 2 * sr, c + 2 * sc) > 0;
  a.shortLanding = !HoldsWallOrBaggage(s, r + sr, c + sc) && farTaken ? 1.0f : 0.0f;
  a.offsetY = -kCellSize;
  a.inFlight = 1.0f;
  st.flightTicks[cell] = kLaunchTicks;
  g.carryVelocityX[cell] = g.carryVelocityZ[cell] = 0.0f;
  s.block1[r][c] = static_cast<int8_t>(FlyingCode(s.baggage[r][c]));
  s.baggage[r][c] = BAGGAGE_NONE;
  t.host.PlaySe(SE_SPRING);
  t.Reregister();
}

}  // namespace

void FlySprings(Tick& t) {
  StageRecord& st = t.g.stage;
  const GridMask thrown = CellsInRange(st.image.block1, FLYING_BAGGAGE + 1, 127);
  bool any = false;
  for (int w = 0; w < GridMask::kWords && !any; ++w) any = thrown.w[w] != 0;
  if (!any) return;
  // Row by row: a throw that reaches the top over a cell later in the pass goes on from there in
  // the same tick.
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      const int cell = Index(r, c);
      switch (FlightOf(st, cell)) {
        case Flight::kNone: break;
        case Flight::kRising: Rise(t, cell); break;
        case Flight::kAtTop: AtTop(t, cell); break;
        case Flight::kResting:
          // Come down once nothing holds it up.
          if (!GroundFree(st.image, r, c)) break;
          st.anim[cell].inFlight = 1.0f;
          st.anim[cell].flightVelocityX = st.anim[cell].flightVelocityZ = 0.0f;
          st.flightTicks[cell] = kArcTopTicks;
          AtTop(t, cell);
          break;
        case Flight::kComingDown:
        case Flight::kPassing:
        case Flight::kDownInPlace: Advance(t, cell, FlightOf(st, cell)); break;
      }
    }
}

void LaunchSprings(Tick& t) {
  GameState& g = t.g;
  StageRecord& st = g.stage;
  StageImage& s = st.image;
  Starters& ready = t.starters;
  ready.clear();
  ForCells(CellsWithBaggage(s) & CellsInRange(s.floor, FLOOR_SPRING, FLOOR_SPRING), [&](int r, int c) {
    const int cell = Index(r, c);
    const CellAnim& a = st.anim[cell];
    if (st.flightTicks[cell] != 0 || a.flightVelocityX != 0.0f || static_cast<int>(10.0f * a.flightVelocityZ) != 0 ||
        static_cast<int>(a.inFlight) != 0)
      return;
    // Baggage on its way off the spring (pushed, or carried by a belt) is not thrown, nor baggage
    // that came to rest here without a direction.
    int sr = 0, sc = 0;
    LaunchStep(g, cell, sr, sc);
    if (st.bagMoveTicks[cell] != 0 || g.beltMoveTicks[cell] != 0 || (sr == 0 && sc == 0)) return;
    if (MayLaunch(t, r, c, sr, sc)) ready.push_back(cell);
    else g.startWait[cell] = static_cast<uint16_t>(std::min(g.startWait[cell] + 1, 0xFFFF));
  });
  ServeLongestWaiting(t, ready, [&](int cell) {
    const int r = cell / kGridSize, c = cell % kGridSize;
    int sr = 0, sc = 0;
    LaunchStep(g, cell, sr, sc);
    if (!MayLaunch(t, r, c, sr, sc)) return false;
    Launch(t, r, c);
    return true;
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
