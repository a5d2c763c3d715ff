#pragma once
// Shared by the rule passes: cell access that never leaves the grid, and the per-tick context.
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "game/puzzle/puzzle.h"

namespace puzzle {

inline constexpr float kBagSpeed = 0.6f;  // pushed, sliding, belt and thrown baggage, units per tick

inline int Index(int r, int c) { return r * kGridSize + c; }

// Reads of the layers; a cell beyond the border reads as a wall with a block above it and no floor.
inline int FloorAt(const StageImage& s, int r, int c) { return InGrid(r, c) ? s.floor[r][c] : int{FLOOR_NONE}; }
inline int WallAt(const StageImage& s, int r, int c) { return InGrid(r, c) ? s.wall[r][c] : int{WALL_SOLID}; }
inline int BaggageAt(const StageImage& s, int r, int c) { return InGrid(r, c) ? s.baggage[r][c] : int{BAGGAGE_NONE}; }
inline int Block1At(const StageImage& s, int r, int c) { return InGrid(r, c) ? s.block1[r][c] : int{BLOCK_SOLID}; }

inline bool HoldsBaggage(const StageImage& s, int r, int c) { return BaggageAt(s, r, c) > 0; }
// Stops baggage: any wall code, or baggage.
inline bool HoldsWallOrBaggage(const StageImage& s, int r, int c) {
  return WallAt(s, r, c) != 0 || HoldsBaggage(s, r, c);
}

// A flight's step along one axis from a velocity (or an offset with its factor): -1, 0 or +1.
inline int FlightStep(float factor, float v) { return static_cast<int>(factor * v / kCellSize); }
inline int FlightStep(float v) { return FlightStep(static_cast<float>(kArcTopTicks), v); }
// A throw's flightTicks: kLaunchTicks at launch, down to kArcTopTicks at the top of its arc, where
// it passes to the next cell and waits for its way on; then kArcTopTicks more ticks to the next
// top (passing over a taken cell) or to the ground.
inline constexpr int kLaunchTicks = 41;
// offsetY of a throw passing over a taken cell (the top of its arc is 0 when it has just risen).
inline constexpr float kPassHeight = 0.6f;

inline int Sign(float v) { return (v > 0.0f) - (v < 0.0f); }
inline int Sign(double v) { return (v > 0.0) - (v < 0.0); }

// Stops the player's move on both axes.
inline void StopPlayer(GameState& g) {
  g.moveVelocityX = g.moveVelocityZ = 0.0;
  g.moveTicksX = g.moveTicksZ = 0;
}

// One bit per cell, row by row (bit r * 60 + c).
struct GridMask {
  static constexpr int kWords = (kGridCells + 63) / 64;
  uint64_t w[kWords];

  GridMask operator&(const GridMask& o) const {
    GridMask m;
    for (int i = 0; i < kWords; ++i) m.w[i] = w[i] & o.w[i];
    return m;
  }
  GridMask operator|(const GridMask& o) const {
    GridMask m;
    for (int i = 0; i < kWords; ++i) m.w[i] = w[i] | o.w[i];
    return m;
  }
};

// The cells of a layer whose code lies in lo..hi.
GridMask CellsInRange(const int8_t* layer, int8_t lo, int8_t hi);
inline GridMask CellsInRange(const int8_t (&layer)[kGridSize][kGridSize], int8_t lo, int8_t hi) {
  return CellsInRange(&layer[0][0], lo, hi);
}
inline GridMask CellsInRange(const uint8_t* layer, int8_t lo, int8_t hi) {
  return CellsInRange(reinterpret_cast<const int8_t*>(layer), lo, hi);
}
inline GridMask CellsWithBaggage(const StageImage& s) { return CellsInRange(s.baggage, 1, 127); }
// Rows and columns 1 to 58, the range of the passes that read all four neighbours.
const GridMask& InnerCells();

// Calls f(r, c) for every cell of the mask, row by row. The passes that take their cells from a
// mask made at their start change only the codes of the cell they visit, so the mask stays exact.
template <typename F>
void ForCells(const GridMask& m, F f) {
  for (int i = 0; i < GridMask::kWords; ++i)
    for (uint64_t word = m.w[i]; word != 0; word &= word - 1) {
      const int cell = i * 64 + std::countr_zero(word);
      f(cell / kGridSize, cell % kGridSize);
    }
}

// True when any of the n values is non-zero (a quick test before a pass over the grid).
template <typename T>
bool AnyNonZero(const T* values, int n) {
  T acc = 0;
  for (int i = 0; i < n; ++i) acc |= values[i];
  return acc != 0;
}

// Cells of crates that may start this tick (reused from tick to tick).
using Starters = std::vector<int>;

// One tick's view of the state: the game state and the player's position in the host.
struct Tick {
  GameState& g;
  PuzzleHost& host;
  float& playerX;
  float& playerZ;
  Starters& starters;

  StageImage& img() { return g.stage.image; }
  CellAnim& anim(int r, int c) { return g.stage.anim[Index(r, c)]; }
  void Reregister() { host.RegisterOccluders(g); }
};

// Holds. Every object that moves holds the cells it passes through, from the tick its move
// starts to the tick it ends, and nothing starts until it holds every cell it needs; so nothing in
// motion ever waits, and two things never meet. A cell has two levels: the ground (walls and crates,
// up to one cell high) and the air above it (thrown crates). The player's body reaches into both.
//
//   the player       its cell, or the two cells of its walk                       ground and air
//   a crate moving   (pushed, sliding, on a belt) its cell and the cell it moves   ground
//                    to; moving diagonally, also the two cells whose corners it
//                    crosses (walls and resting crates may stand there)
//   a throw          rising off its spring: the spring and the next cell          ground and air
//                    at the top of its arc, waiting or resting: its cell          air
//                    coming down toward the next cell: both cells                 ground and air
//                    passing over a taken cell: its cell and that one             air
//                    coming down in place: its cell                               ground and air
//
// A throw rising or coming down toward a taken cell sweeps the top of what stands there (a wall, a
// resting crate), as the arc passes over it; a cell it passes holds no other mover.
//
// The only waits are a crate at rest that waits to start (a belt's, a spring's) and a throw at the
// top of its arc; a waiter holds nothing but its own place. Crates at rest that want one cell are
// served longest-waiting first; a throw waits at the top only for what will move on (a move that
// ends within its ticks, the player, or a throw that is itself going on), and rests on what is
// below it when nothing ahead ever will.
enum Level : unsigned { kGround = 1, kAir = 2, kBody = kGround | kAir };

// Who holds a cell: nobody, the player, the move of the crate whose code is on `cell`, or the throw
// in block layer 1 of `cell`.
struct Holder {
  enum Kind : uint8_t { kNone, kPlayer, kMove, kThrow };
  Kind kind = kNone;
  int cell = -1;
  bool operator==(const Holder& o) const { return kind == o.kind && cell == o.cell; }
};

// What a throw in block layer 1 is doing.
enum class Flight { kNone, kRising, kAtTop, kComingDown, kPassing, kDownInPlace, kResting };
Flight FlightOf(const StageRecord& st, int cell);
// The step of the throw over `cell`: (-1, 0 or +1) along each axis.
void FlightStepOf(const StageRecord& st, int cell, int& sr, int& sc);

// The levels of (r, c) held by anyone but `self` and `also`; `by` (optional) receives the first
// holder found (the player first).
unsigned HeldLevels(const Tick& t, int r, int c, Holder self = {}, Holder also = {}, Holder* by = nullptr);

// Nothing but walls and resting crates (`ground`) or blocks and resting throws (`air`) stands in
// the way: what a move checks of a cell it enters.
inline bool GroundFree(const StageImage& s, int r, int c) { return InGrid(r, c) && !HoldsWallOrBaggage(s, r, c); }
inline bool AirFree(const StageImage& s, int r, int c) { return InGrid(r, c) && s.block1[r][c] == BLOCK_NONE; }
// Baggage sinking on (r, c): it shares the cell's height with a throw over it, so neither may meet.
bool Sinking(const StageImage& s, int r, int c);

// f(r, c) for each cell in the way of a move of one cell from (fr, fc) by (sr, sc): the cell it
// goes to and, moving diagonally, the two cells whose corners it crosses.
template <typename F>
bool AnyInTheWay(int fr, int fc, int sr, int sc, F f) {
  return f(fr + sr, fc + sc) || (sr != 0 && sc != 0 && (f(fr + sr, fc) || f(fr, fc + sc)));
}

// May a crate at rest on (fr, fc) (or `self`'s) begin a move by (sr, sc) now: the cell it goes to
// has nothing on the ground and nobody holds it; the corners it crosses may hold walls and resting
// crates but nobody else. Into a cell that sinks (no floor, a hole) only while no throw is over it.
bool CrateMayMove(const Tick& t, int fr, int fc, int sr, int sc, Holder self);
// May the player walk into (r, c) by (dr, dc) now: the cell does not refuse the walk
// (CellRefusesWalk), and nobody holds it; a crate moving off it in the player's own direction is
// followed. Baggage resting there is the push's business.
bool PlayerMayEnter(const Tick& t, int r, int c, int dr, int dc);

// Baggage arrives on (r, c) at the end of a move and rests there. A cell where it sinks starts
// it from the floor, whatever sank there before.
void Arrive(Tick& t, int r, int c, int8_t code);

// Starts the crates of `ready` (cells, row by row) that may start, longest waiting first: `start`
// is asked again for each and returns whether it started; the others wait a tick longer.
void ServeLongestWaiting(Tick& t, Starters& ready, const std::function<bool(int)>& start);

// Objects in motion, in tick order.
void SinkOverNoFloor(Tick& t);
void StartBelts(Tick& t);
void CaptureByMagnets(Tick& t);
void MoveBaggage(Tick& t);
void TurnArrowsAndFloors(Tick& t);
void MoveBelts(Tick& t);
void FillHoles(Tick& t);
// Springs and goal spots.
void FlySprings(Tick& t);
void LaunchSprings(Tick& t);
void CountGoals(Tick& t);

}  // namespace puzzle
