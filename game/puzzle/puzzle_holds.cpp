// Who holds which cell: the player, crates moving on the ground and throws, each by its own state.
#include <algorithm>
#include <cmath>

#include "game/puzzle/puzzle_internal.h"

namespace puzzle {

Flight FlightOf(const StageRecord& st, int cell) {
  const int r = cell / kGridSize, c = cell % kGridSize;
  if (st.image.block1[r][c] <= FLYING_BAGGAGE) return Flight::kNone;
  const CellAnim& a = st.anim[cell];
  if (a.inFlight != 1.0f) return Flight::kResting;
  const int ticks = st.flightTicks[cell];
  if (ticks > kArcTopTicks) return Flight::kRising;
  if (ticks == kArcTopTicks || ticks <= 0) return Flight::kAtTop;
  if (a.flightVelocityX == 0.0f && a.flightVelocityZ == 0.0f) return Flight::kDownInPlace;
  // A throw passing over a taken cell keeps the height of the top; one coming down is below it.
  return a.offsetY > kPassHeight - kBagSpeed / 2 ? Flight::kPassing : Flight::kComingDown;
}

void FlightStepOf(const StageRecord& st, int cell, int& sr, int& sc) {
  const CellAnim& a = st.anim[cell];
  sr = FlightStep(a.flightVelocityX);
  sc = FlightStep(a.flightVelocityZ);
}

bool Sinking(const StageImage& s, int r, int c) {
  if (!InGrid(r, c) || s.baggage[r][c] <= 0) return false;
  return s.floor[r][c] == FLOOR_NONE || s.floor[r][c] == FLOOR_HOLE;
}

namespace {

int Round(float position) { return static_cast<int>(std::lround(position / kCellSize)); }

// Calls f(r, c, levels) for each cell the player holds: the cell it stands on, or both cells of
// its walk (a running move, or one that made its last step this tick and ends at its close).
template <typename F>
void ForPlayer(const Tick& t, F f) {
  const GameState& g = t.g;
  const bool alongZ = g.moveVelocityZ != 0.0, alongX = g.moveVelocityX != 0.0;
  if (!alongZ && !alongX) return f(Round(t.playerX), Round(t.playerZ), kBody);
  const int er = Round(static_cast<float>(t.playerX + (alongX ? g.moveVelocityX * g.moveTicksX : 0.0)));
  const int ec = Round(static_cast<float>(t.playerZ + (alongZ ? g.moveVelocityZ * g.moveTicksZ : 0.0)));
  f(er, ec, kBody);
  f(er - (alongX ? Sign(g.moveVelocityX) : 0), ec - (alongZ ? Sign(g.moveVelocityZ) : 0), kBody);
}

// The step of the crate moving off `cell` on the ground, false when none moves.
bool MoveStep(const GameState& g, int cell, int& sr, int& sc) {
  const CellAnim& a = g.stage.anim[cell];
  if (g.stage.bagMoveTicks[cell] != 0) {
    sr = Sign(a.velocityX), sc = Sign(a.velocityZ);
  } else if (g.beltMoveTicks[cell] != 0) {
    sr = Sign(a.beltVelocityX), sc = Sign(a.beltVelocityZ);
  } else {
    return false;
  }
  return sr != 0 || sc != 0;
}

template <typename F>
void ForMove(const Tick& t, int cell, F f) {
  int sr = 0, sc = 0;
  if (!MoveStep(t.g, cell, sr, sc)) return;
  const int r = cell / kGridSize, c = cell % kGridSize;
  f(r, c, kGround);
  AnyInTheWay(r, c, sr, sc, [&](int wr, int wc) {
    f(wr, wc, kGround);
    return false;
  });
}

template <typename F>
void ForThrow(const Tick& t, int cell, F f) {
  const StageRecord& st = t.g.stage;
  const Flight flight = FlightOf(st, cell);
  if (flight == Flight::kNone) return;
  const int r = cell / kGridSize, c = cell % kGridSize;
  int sr = 0, sc = 0;
  FlightStepOf(st, cell, sr, sc);
  const auto way = [&](unsigned levels) {
    AnyInTheWay(r, c, sr, sc, [&](int wr, int wc) {
      f(wr, wc, levels);
      return false;
    });
  };
  switch (flight) {
    case Flight::kRising:
    case Flight::kComingDown:
      f(r, c, kBody);
      way(kBody);
      break;
    case Flight::kPassing:
      f(r, c, kAir);
      way(kAir);
      break;
    case Flight::kDownInPlace: f(r, c, kBody); break;
    case Flight::kAtTop:
    case Flight::kResting: f(r, c, kAir); break;
    case Flight::kNone: break;
  }
}

}  // namespace

unsigned HeldLevels(const Tick& t, int r, int c, Holder self, Holder also, Holder* by) {
  unsigned levels = 0;
  const auto note = [&](Holder h, unsigned held) {
    if (held == 0 || h == self || h == also) return;
    if (by != nullptr && by->kind == Holder::kNone) *by = h;
    levels |= held;
  };
  ForPlayer(t, [&](int pr, int pc, unsigned l) {
    if (pr == r && pc == c) note({Holder::kPlayer, -1}, l);
  });
  const GameState& g = t.g;
  for (int fr = r - 1; fr <= r + 1; ++fr)
    for (int fc = c - 1; fc <= c + 1; ++fc) {
      if (!InGrid(fr, fc)) continue;
      const int cell = Index(fr, fc);
      if (g.stage.image.block1[fr][fc] > FLYING_BAGGAGE) {
        unsigned held = 0;
        ForThrow(t, cell, [&](int hr, int hc, unsigned l) { held |= hr == r && hc == c ? l : 0; });
        note({Holder::kThrow, cell}, held);
      }
      if (g.stage.bagMoveTicks[cell] != 0 || g.beltMoveTicks[cell] != 0) {
        unsigned held = 0;
        ForMove(t, cell, [&](int hr, int hc, unsigned l) { held |= hr == r && hc == c ? l : 0; });
        note({Holder::kMove, cell}, held);
      }
    }
  return levels;
}

bool CrateMayMove(const Tick& t, int fr, int fc, int sr, int sc, Holder self) {
  if (sr == 0 && sc == 0) return false;
  const StageImage& s = t.g.stage.image;
  const int dr = fr + sr, dc = fc + sc;
  if (!GroundFree(s, dr, dc) || (HeldLevels(t, dr, dc, self) & kGround) != 0) return false;
  // A crate that will sink there shares the cell's height with a throw over it.
  const int floor = s.floor[dr][dc];
  if ((floor == FLOOR_NONE || floor == FLOOR_HOLE) && (!AirFree(s, dr, dc) || (HeldLevels(t, dr, dc, self) & kAir) != 0))
    return false;
  if (sr == 0 || sc == 0) return true;
  const auto corner = [&](int r, int c) { return InGrid(r, c) && (HeldLevels(t, r, c, self) & kGround) == 0; };
  return corner(dr, fc) && corner(fr, dc);
}

bool PlayerMayEnter(const Tick& t, int r, int c, int dr, int dc) {
  const StageImage& s = t.g.stage.image;
  if (CellRefusesWalk(FloorAt(s, r, c), WallAt(s, r, c), BaggageAt(s, r, c), dr, dc)) return false;
  // A crate moving off the cell straight ahead of the player is followed, not pushed; but not off
  // a cell beside a magnet, which takes it there in the next tick.
  Holder followed;
  const int cell = Index(r, c);
  const bool besideMagnet = WallAt(s, r - 1, c) == WALL_MAGNET || WallAt(s, r + 1, c) == WALL_MAGNET ||
                            WallAt(s, r, c - 1) == WALL_MAGNET || WallAt(s, r, c + 1) == WALL_MAGNET;
  if (HoldsBaggage(s, r, c) && t.g.stage.bagMoveTicks[cell] != 0 && !besideMagnet) {
    const CellAnim& a = t.g.stage.anim[cell];
    if (Sign(a.velocityX) == dr && Sign(a.velocityZ) == dc) followed = {Holder::kMove, cell};
  }
  return HeldLevels(t, r, c, {Holder::kPlayer, -1}, followed) == 0;
}

}  // namespace puzzle

const char* CratePlaceName(CratePlace::By by) {
  static const char* const kNames[] = {"rest", "push", "slide", "belt", "sinking", "captured", "flight", "top", "resting"};
  return kNames[by];
}

std::vector<CratePlace> CratePlaces(const GameState& g) {
  using namespace puzzle;
  std::vector<CratePlace> out;
  const StageRecord& st = g.stage;
  const StageImage& s = st.image;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      const int cell = Index(r, c);
      const CellAnim& a = st.anim[cell];
      const float x = CellPosition(r), z = CellPosition(c);
      if (s.baggage[r][c] > 0) {
        CratePlace p{r, c, CratePlace::kRest, x + a.offsetX, z + a.offsetZ, x + a.offsetX, z + a.offsetZ, 0.0f};
        if (g.beltMoveTicks[cell] != 0) {
          p.by = CratePlace::kBelt;
        } else if (st.bagMoveTicks[cell] != 0) {
          // A push moves the crate the walking player is entering, in step with the walk (the
          // player's cell changes part-way through it); any other move on the ground is a slide.
          p.by = CratePlace::kSlide;
          const int walk = std::max(g.moveTicksX, g.moveTicksZ);
          if (walk != 0 && st.bagMoveTicks[cell] == walk) {
            const int dr = g.moveTicksX != 0 ? Sign(g.moveVelocityX) : 0, dc = g.moveTicksZ != 0 ? Sign(g.moveVelocityZ) : 0;
            if ((r == g.playerRow + dr && c == g.playerColumn + dc) || (r == g.playerRow && c == g.playerColumn))
              p.by = CratePlace::kPush;
          }
        } else if (Sinking(s, r, c)) {
          p.by = CratePlace::kSinking;
          p.y = a.offsetY;
        }
        out.push_back(p);
      } else if (s.wall[r][c] > WALL_CAPTURED) {
        out.push_back({r, c, CratePlace::kCaptured, x, z, x, z, 0.0f});
      }
    }
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      const int cell = Index(r, c);
      const Flight f = FlightOf(st, cell);
      if (f == Flight::kNone) continue;
      const CellAnim& a = st.anim[cell];
      const float x = CellPosition(r), z = CellPosition(c);
      const CratePlace::By by = f == Flight::kResting ? CratePlace::kResting : f == Flight::kAtTop ? CratePlace::kAtTop : CratePlace::kFlight;
      out.push_back({r, c, by, x + a.flightOffsetX, z + a.flightOffsetZ, x + a.blockOffsetX, z + a.blockOffsetZ,
                     static_cast<float>(kCellSize) + a.offsetY});
    }
  return out;
}
