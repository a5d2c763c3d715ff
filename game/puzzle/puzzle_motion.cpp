// Objects in motion: sinking, belts, magnets, pushed and sliding baggage, turning arrows, holes.
#include "game/puzzle/puzzle_internal.h"

namespace puzzle {

namespace {

// A belt's destination step and velocity.
struct Belt {
  int dr, dc;
  float vx, vz;
};

bool BeltOf(int floor, Belt& b) {
  switch (floor) {
    case FLOOR_BELT_UP: b = {-1, 0, -kBagSpeed, 0.0f}; return true;
    case FLOOR_BELT_DOWN: b = {1, 0, kBagSpeed, 0.0f}; return true;
    case FLOOR_BELT_RIGHT: b = {0, 1, 0.0f, kBagSpeed}; return true;
    case FLOOR_BELT_LEFT: b = {0, -1, 0.0f, -kBagSpeed}; return true;
    default: return false;
  }
}

void ClearMotion(CellAnim& a) {
  a.offsetX = a.offsetZ = 0.0f;
  a.velocityX = a.velocityZ = 0.0f;
}

// Counts an arrow's ticks on its cell; every 201st tick the code turns one step along
// first..first+3 (up, left, down, right).
void TurnArrow(int8_t& code, int32_t& ticks, int first) {
  if (++ticks <= 200) return;
  ticks = 0;
  if (code >= first && code <= first + 3) code = static_cast<int8_t>(code == first + 3 ? first : code + 1);
}

// Turns a floor model: forward wraps by -360 above `above`, backward by +360 below 0.
void Spin(float& angle, float step, float above = 0.0f) {
  angle += step;
  if (step > 0 && angle > above) angle -= 360.0f;
  if (step < 0 && angle < 0.0f) angle += 360.0f;
}

// The end of a push or slide step of the baggage on (r, c).
void EndBaggageMove(Tick& t, int r, int c) {
  StageImage& s = t.img();
  CellAnim& a = t.anim(r, c);
  const int sr = Sign(a.velocityX), sc = Sign(a.velocityZ);
  const int dr = r + sr, dc = c + sc;
  const int cell = Index(r, c);
  // A baggage with no direction, or whose arrival cell was taken meanwhile, stays where it is.
  if ((sr == 0 && sc == 0) || !BaggageMayEnter(t, dr, dc, cell)) {
    ClearMotion(a);
    return;
  }
  const int d = Index(dr, dc);
  CellAnim& da = t.g.stage.anim[d];
  const bool diagonal = sr != 0 && sc != 0;
  const float inFlight = diagonal ? da.inFlight : a.inFlight;
  const float beyondShortLanding = InGrid(r + 1, c + 1) ? t.anim(r + 1, c + 1).shortLanding : 0.0f;
  const bool slides = s.floor[dr][dc] == FLOOR_ICE && BaggageMayMove(t, dr, dc, sr, sc, cell) && inFlight == 0.0f &&
                      beyondShortLanding == 0.0f;
  if (slides) {
    t.g.stage.bagMoveTicks[d] = kMoveTicks;
    if (sr != 0) da.velocityX = a.velocityX;
    if (sc != 0) da.velocityZ = a.velocityZ;
    if (t.g.stage.slideSoundPlayed == 0) {
      t.g.stage.slideSoundPlayed = 1;
      t.host.PlaySe(SE_SLIDE);
    }
  } else {
    t.g.stage.slideSoundPlayed = 0;
    t.g.carryVelocityZ[d] = a.velocityZ;
    t.g.carryVelocityX[d] = a.velocityX;
  }
  t.g.stage.arrowTurnTicks[cell] = 0;
  t.g.stage.arrowTurnTicks[d] = 0;
  s.baggage[dr][dc] = s.baggage[r][c];
  s.baggage[r][c] = BAGGAGE_NONE;
  ClearMotion(a);
}

}  // namespace

bool BaggageBoundFor(const Tick& t, int r, int c, int self) {
  const GameState& g = t.g;
  // Pushed, sliding and belt-carried baggage moves one cell from a neighbour F, straight or
  // diagonally; a diagonal move also crosses the corners of F's neighbours along each axis.
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) {
      const int fr = r + dr, fc = c + dc;
      if ((dr == 0 && dc == 0) || !InGrid(fr, fc) || !HoldsBaggage(g.stage.image, fr, fc)) continue;
      const int cell = Index(fr, fc);
      if (cell == self) continue;
      const CellAnim& a = g.stage.anim[cell];
      int sr = 0, sc = 0;
      if (g.stage.bagMoveTicks[cell] != 0) sr = Sign(a.velocityX), sc = Sign(a.velocityZ);
      else if (g.beltMoveTicks[cell] != 0) sr = Sign(a.beltVelocityX), sc = Sign(a.beltVelocityZ);
      if (InTheWay(fr, fc, sr, sc, r, c)) return true;
    }
  return false;
}

namespace {

// A throw over `cell` that comes down into (r, c): toward it, or in place over it.
bool ComesDownInto(const StageRecord& st, int cell, int r, int c) {
  const CellAnim& a = st.anim[cell];
  const int fr = cell / kGridSize, fc = cell % kGridSize;
  return st.flightTicks[cell] <= kDescentTicks && fr + FlightStep(a.flightVelocityX) == r && fc + FlightStep(a.flightVelocityZ) == c;
}

}  // namespace

bool FlightHolds(const Tick& t, int r, int c, int self) {
  const StageRecord& st = t.g.stage;
  const bool throwAsks = self >= 0 && st.anim[self].inFlight == 1.0f && st.flightTicks[self] != 0;
  for (int fr = r - 1; fr <= r + 1; ++fr)
    for (int fc = c - 1; fc <= c + 1; ++fc) {
      if (!InGrid(fr, fc) || st.image.block1[fr][fc] <= FLYING_BAGGAGE) continue;
      const int cell = Index(fr, fc);
      if (cell == self) continue;
      const CellAnim& a = st.anim[cell];
      if (a.inFlight == 1.0f && st.flightTicks[cell] != 0) {
        if (throwAsks) {
          // Another throw keeps the cell when it has begun to come down into it, or comes first.
          if (ComesDownInto(st, cell, r, c) && (st.flightTicks[cell] < kDescentTicks || cell < self)) return true;
          continue;
        }
        // At the top of its arc, above head height (just passed over a new cell, or waiting
        // there), it has not begun to come down: it holds nothing yet and asks before it does.
        if (st.flightTicks[cell] == kDescentTicks || st.flightTicks[cell] == kArcTopTicks) continue;
        // In flight: over its cell, and on toward the next one along the flight.
        const int sr = FlightStep(a.flightVelocityX), sc = FlightStep(a.flightVelocityZ);
        if ((fr == r && fc == c) || InTheWay(fr, fc, sr, sc, r, c)) return true;
      } else if (fr == r && fc == c && a.offsetY < -kBagSpeed / 2) {
        return true;  // stopped below head height: it hangs over its cell
      }
    }
  return false;
}

void SinkOverNoFloor(Tick& t) {
  StageImage& s = t.img();
  ForCells(CellsWithBaggage(s) & CellsInRange(s.floor, FLOOR_NONE, FLOOR_NONE), [&](int r, int c) {
    float& y = t.anim(r, c).offsetY;
    y -= kBagSpeed;
    if (y < -100.0f) s.baggage[r][c] = BAGGAGE_NONE;
  });
}

void StartBelts(Tick& t) {
  StageImage& s = t.img();
  GameState& g = t.g;
  ForCells(CellsWithBaggage(s) & CellsInRange(s.floor, FLOOR_BELT_UP, FLOOR_BELT_LEFT) & InnerCells(),
           [&](int r, int c) {
             Belt b{};
             BeltOf(s.floor[r][c], b);
             const int cell = Index(r, c);
             const int tr = r + b.dr, tc = c + b.dc;
             // The belt waits while baggage may not enter its destination.
             if (g.beltMoveTicks[cell] != 0 || !BaggageMayEnter(t, tr, tc, cell)) return;
             const int dest = Index(tr, tc);
             CellAnim& a = g.stage.anim[cell];
             g.carryVelocityX[cell] = g.carryVelocityZ[cell] = 0.0f;
             if (b.dr != 0) g.carryVelocityX[dest] = b.vx;
             else g.carryVelocityZ[dest] = b.vz;
             g.beltMoveTicks[cell] = kMoveTicks;
             if (b.dr != 0) a.beltVelocityX = b.vx;
             else a.beltVelocityZ = b.vz;
           });
}

void CaptureByMagnets(Tick& t) {
  StageImage& s = t.img();
  ForCells(CellsWithBaggage(s) & InnerCells(), [&](int r, int c) {
    if (s.wall[r + 1][c] != WALL_MAGNET && s.wall[r - 1][c] != WALL_MAGNET && s.wall[r][c + 1] != WALL_MAGNET &&
        s.wall[r][c - 1] != WALL_MAGNET)
      return;
    s.wall[r][c] = static_cast<int8_t>(s.baggage[r][c] + WALL_CAPTURED);
    s.baggage[r][c] = BAGGAGE_NONE;
    // Taken where it stands: a slide or belt move it had begun ends here, and the cell it was bound
    // for is free again.
    const int cell = Index(r, c);
    CellAnim& a = t.anim(r, c);
    ClearMotion(a);
    a.beltVelocityX = a.beltVelocityZ = 0.0f;
    t.g.stage.bagMoveTicks[cell] = 0;
    t.g.beltMoveTicks[cell] = 0;
    t.host.PlaySe(SE_MAGNET);
    t.Reregister();
  });
}

void MoveBaggage(Tick& t) {
  StageRecord& st = t.g.stage;
  if (!AnyNonZero(st.bagMoveTicks, kGridCells) && !AnyNonZero(st.flightTicks, kGridCells)) return;
  // Column by column, so that a slide to the right or straight down takes its first step at once.
  for (int c = 0; c < kGridSize; ++c)
    for (int r = 0; r < kGridSize; ++r) {
      const int cell = Index(r, c);
      CellAnim& a = st.anim[cell];
      // A throw over the cell is drawn where its flight has reached; baggage moving on the ground
      // below it goes on.
      if (st.flightTicks[cell] != 0) {
        a.blockOffsetX = a.flightOffsetX;
        a.blockOffsetZ = a.flightOffsetZ;
      }
      if (st.bagMoveTicks[cell] == 0) continue;
      a.offsetX += a.velocityX;
      a.offsetZ += a.velocityZ;
      if (--st.bagMoveTicks[cell] == 0) EndBaggageMove(t, r, c);
    }
}

void TurnArrowsAndFloors(Tick& t) {
  StageRecord& st = t.g.stage;
  StageImage& s = st.image;
  const GridMask cells = CellsInRange(s.baggage, BAGGAGE_ARROW_UP, 127) |
                         CellsInRange(s.wall, CapturedCode(BAGGAGE_ARROW_UP), CapturedCode(BAGGAGE_ARROW_RIGHT)) |
                         CellsInRange(s.floor, FLOOR_BELT_UP, FLOOR_BELT_LEFT) |
                         CellsInRange(s.floor, FLOOR_WARP, FLOOR_BELT_REVERSAL);
  ForCells(cells, [&](int r, int c) {
    const int cell = Index(r, c);
    if (s.baggage[r][c] > BAGGAGE_PLAIN) TurnArrow(s.baggage[r][c], st.arrowTurnTicks[cell], BAGGAGE_ARROW_UP);
    if (s.wall[r][c] >= CapturedCode(BAGGAGE_ARROW_UP) && s.wall[r][c] <= CapturedCode(BAGGAGE_ARROW_RIGHT))
      TurnArrow(s.wall[r][c], st.arrowTurnTicks[cell], CapturedCode(BAGGAGE_ARROW_UP));
    CellAnim& a = st.anim[cell];
    switch (s.floor[r][c]) {
      case FLOOR_BELT_UP:
        if (++a.floorAngleZ > 359.0f) a.floorAngleZ = 0.0f;
        break;
      case FLOOR_BELT_DOWN:
        if (--a.floorAngleZ < 0.0f) a.floorAngleZ = 359.0f;
        break;
      case FLOOR_BELT_RIGHT:
        if (++a.floorAngleX > 359.0f) a.floorAngleX = 0.0f;
        break;
      case FLOOR_BELT_LEFT:
        if (--a.floorAngleX < 0.0f) a.floorAngleX = 359.0f;
        break;
      case FLOOR_BELT_REVERSAL:
        Spin(a.floorAngleY, 4.0f, 360.0f);
        Spin(a.floorAngleX, -2.0f);
        Spin(a.floorAngleZ, 3.0f, 359.0f);
        break;
      case FLOOR_WARP:
        Spin(a.floorAngleY, 2.0f, 360.0f);
        Spin(a.floorAngleX, -3.0f);
        Spin(a.floorAngleZ, 4.0f, 359.0f);
        break;
      default: break;
    }
  });
}

void MoveBelts(Tick& t) {
  GameState& g = t.g;
  if (!AnyNonZero(g.beltMoveTicks, kGridCells)) return;
  StageImage& s = t.img();
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      const int cell = Index(r, c);
      if (g.beltMoveTicks[cell] == 0) continue;
      CellAnim& a = g.stage.anim[cell];
      a.offsetX += a.beltVelocityX;
      a.offsetZ += a.beltVelocityZ;
      if (--g.beltMoveTicks[cell] != 0) continue;
      const int dr = r + Sign(a.beltVelocityX), dc = c + Sign(a.beltVelocityZ);
      // A destination taken meanwhile keeps the baggage on the belt; the belt starts it again.
      if ((dr != r || dc != c) && BaggageMayEnter(t, dr, dc, cell)) {
        s.baggage[dr][dc] = s.baggage[r][c];
        s.baggage[r][c] = BAGGAGE_NONE;
      }
      a.offsetX = a.offsetZ = 0.0f;
      a.beltVelocityX = a.beltVelocityZ = 0.0f;
    }
}

void FillHoles(Tick& t) {
  StageImage& s = t.img();
  ForCells(CellsWithBaggage(s) & CellsInRange(s.floor, FLOOR_HOLE, FLOOR_HOLE), [&](int r, int c) {
    float& y = t.anim(r, c).offsetY;
    y -= kBagSpeed;
    if (y < -kCellSize) {
      s.floor[r][c] = FLOOR_FILLED_HOLE;
      s.baggage[r][c] = BAGGAGE_NONE;
      y = 0.0f;
    }
  });
}

}  // namespace puzzle
