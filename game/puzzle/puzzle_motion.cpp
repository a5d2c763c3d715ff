// Objects in motion: sinking, belts, magnets, pushed and sliding baggage, turning arrows, holes.
#include <algorithm>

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

// The end of a push or slide step of the baggage on (r, c): it arrives on the cell it held, and
// slides on over ice while it may move on at once.
void EndBaggageMove(Tick& t, int r, int c) {
  StageImage& s = t.img();
  CellAnim& a = t.anim(r, c);
  const int sr = Sign(a.velocityX), sc = Sign(a.velocityZ);
  const int cell = Index(r, c);
  if (sr == 0 && sc == 0) {
    ClearMotion(a);
    return;
  }
  const int dr = r + sr, dc = c + sc;
  const int d = Index(dr, dc);
  CellAnim& da = t.g.stage.anim[d];
  const float vx = a.velocityX, vz = a.velocityZ;
  const int8_t code = s.baggage[r][c];
  s.baggage[r][c] = BAGGAGE_NONE;
  t.g.stage.arrowTurnTicks[cell] = 0;
  t.g.stage.arrowTurnTicks[d] = 0;
  ClearMotion(a);
  Arrive(t, dr, dc, code);
  if (s.floor[dr][dc] == FLOOR_ICE && CrateMayMove(t, dr, dc, sr, sc, {Holder::kMove, d})) {
    t.g.stage.bagMoveTicks[d] = kMoveTicks;
    if (sr != 0) da.velocityX = vx;
    if (sc != 0) da.velocityZ = vz;
    if (t.g.stage.slideSoundPlayed == 0) {
      t.g.stage.slideSoundPlayed = 1;
      t.host.PlaySe(SE_SLIDE);
    }
  } else {
    t.g.stage.slideSoundPlayed = 0;
    t.g.carryVelocityZ[d] = vz;
    t.g.carryVelocityX[d] = vx;
  }
}

}  // namespace

void Arrive(Tick& t, int r, int c, int8_t code) {
  StageImage& s = t.img();
  s.baggage[r][c] = code;
  t.g.startWait[Index(r, c)] = 0;
  if (Sinking(s, r, c)) t.anim(r, c).offsetY = 0.0f;
}

void ServeLongestWaiting(Tick& t, Starters& ready, const std::function<bool(int)>& start) {
  uint16_t* wait = t.g.startWait;
  std::stable_sort(ready.begin(), ready.end(), [&](int a, int b) { return wait[a] > wait[b]; });
  for (int cell : ready) {
    if (start(cell)) wait[cell] = 0;
    else wait[cell] = static_cast<uint16_t>(std::min(wait[cell] + 1, 0xFFFF));
  }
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
  // Every belt whose baggage may start now bids for its destination; the longest waiting goes
  // first (then row by row), the others find the destination held and wait on.
  Starters& ready = t.starters;
  ready.clear();
  ForCells(CellsWithBaggage(s) & CellsInRange(s.floor, FLOOR_BELT_UP, FLOOR_BELT_LEFT) & InnerCells(),
           [&](int r, int c) {
             const int cell = Index(r, c);
             if (g.beltMoveTicks[cell] != 0 || g.stage.bagMoveTicks[cell] != 0) return;
             Belt b{};
             BeltOf(s.floor[r][c], b);
             if (CrateMayMove(t, r, c, b.dr, b.dc, {Holder::kMove, cell})) ready.push_back(cell);
             else g.startWait[cell] = static_cast<uint16_t>(std::min(g.startWait[cell] + 1, 0xFFFF));
           });
  ServeLongestWaiting(t, ready, [&](int cell) {
    const int r = cell / kGridSize, c = cell % kGridSize;
    Belt b{};
    BeltOf(s.floor[r][c], b);
    if (!CrateMayMove(t, r, c, b.dr, b.dc, {Holder::kMove, cell})) return false;
    const int dest = Index(r + b.dr, c + b.dc);
    CellAnim& a = g.stage.anim[cell];
    g.carryVelocityX[cell] = g.carryVelocityZ[cell] = 0.0f;
    if (b.dr != 0) g.carryVelocityX[dest] = b.vx;
    else g.carryVelocityZ[dest] = b.vz;
    g.beltMoveTicks[cell] = kMoveTicks;
    if (b.dr != 0) a.beltVelocityX = b.vx;
    else a.beltVelocityZ = b.vz;
    return true;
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
      // The destination was held for the move from its start: the baggage arrives.
      const int dr = r + Sign(a.beltVelocityX), dc = c + Sign(a.beltVelocityZ);
      const int8_t code = s.baggage[r][c];
      s.baggage[r][c] = BAGGAGE_NONE;
      a.offsetX = a.offsetZ = 0.0f;
      a.beltVelocityX = a.beltVelocityZ = 0.0f;
      if (dr != r || dc != c) Arrive(t, dr, dc, code);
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
