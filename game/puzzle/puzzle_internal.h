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

// Baggage and the player never share a cell. The player holds the cell it stands on and, while a
// move runs, the cell the move ends on: no belt, slide or throw brings baggage there. Baggage on
// its way into a cell holds that cell: no walk or push starts into it.
bool PlayerHolds(const Tick& t, int r, int c);
bool BaggageBoundFor(const Tick& t, int r, int c);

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
