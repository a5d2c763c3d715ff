#pragma once
// Shared by the rule passes: cell access that never leaves the grid, and the per-tick context.
#include <bit>
#include <cstdint>
#include <cstring>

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
inline constexpr int kLaunchTicks = 41;                  // a throw's flightTicks at launch
inline constexpr int kDescentTicks = kArcTopTicks - 1;  // and when it begins to come down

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

// One tick's view of the state: the game state and the player's position in the host.
struct Tick {
  GameState& g;
  PuzzleHost& host;
  float& playerX;
  float& playerZ;

  StageImage& img() { return g.stage.image; }
  CellAnim& anim(int r, int c) { return g.stage.anim[Index(r, c)]; }
  void Reregister() { host.RegisterOccluders(g); }
};

// The player's body and baggage never overlap, and every wait ends. The rules ask two questions
// before anything moves: may baggage enter this cell now, and may the player enter it now.
//
// The player holds every cell its body overlaps (two while it walks) and the cell its running
// move ends on. Baggage holds the cell it is on its way into (moving diagonally, also the two cells
// whose corners it crosses); thrown baggage the cell it flies over and the next one along its
// flight, or, stopped below head height, the cell it hangs over. `self` names the cell of the
// baggage that asks: its own move or flight does not count. Between throws, only one comes down
// into a cell at a time: a throw that has begun to come down keeps it, and of two that have not,
// the first in row order goes.
bool PlayerHolds(const Tick& t, int r, int c);
bool BaggageBoundFor(const Tick& t, int r, int c, int self = -1);
bool FlightHolds(const Tick& t, int r, int c, int self = -1);

// May baggage pass over (r, c) now, as a corner of a diagonal move or under a rising throw: the
// player does not hold it, and no other baggage is bound for it or thrown over it.
inline bool BaggageMayPass(const Tick& t, int r, int c, int self = -1) {
  return !PlayerHolds(t, r, c) && !BaggageBoundFor(t, r, c, self) && !FlightHolds(t, r, c, self);
}
// May baggage enter (r, c) now: inside the grid, no wall of any kind, no baggage, and it may pass.
inline bool BaggageMayEnter(const Tick& t, int r, int c, int self = -1) {
  return InGrid(r, c) && !HoldsWallOrBaggage(t.g.stage.image, r, c) && BaggageMayPass(t, r, c, self);
}
// f(r, c) holds for a cell in the way of a move of one cell from (fr, fc) by (sr, sc): the cell
// it goes to and, for a diagonal move, the two cells whose corners it crosses.
template <typename F>
bool AnyInTheWay(int fr, int fc, int sr, int sc, F f) {
  return f(fr + sr, fc + sc) || (sr != 0 && sc != 0 && (f(fr + sr, fc) || f(fr, fc + sc)));
}
// (r, c) lies in the way of such a move (a move of no step has none).
inline bool InTheWay(int fr, int fc, int sr, int sc, int r, int c) {
  return (sr != 0 || sc != 0) && AnyInTheWay(fr, fc, sr, sc, [=](int wr, int wc) { return wr == r && wc == c; });
}
// May baggage move one cell from (fr, fc) by (sr, sc) now: it may enter the cell it goes to and,
// moving diagonally, pass the corners (walls and resting baggage at a corner do not stop it).
inline bool BaggageMayMove(const Tick& t, int fr, int fc, int sr, int sc, int self = -1) {
  return BaggageMayEnter(t, fr + sr, fc + sc, self) &&
         (sr == 0 || sc == 0 || (BaggageMayPass(t, fr + sr, fc, self) && BaggageMayPass(t, fr, fc + sc, self)));
}
// May the player enter (r, c) now: no wall that stops the player (walls, magnets and captured
// baggage; a passable wall does not), no hole, no belt carrying baggage, and no baggage bound for
// it or thrown over it. Baggage resting there is the push's business.
bool PlayerMayEnter(const Tick& t, int r, int c);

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
