/*
 * Checks, after each tick, that no baggage overlaps or heads into the player. Start copies the
 * baggage layer, and each Check compares against that copy before refreshing it, so Start must run
 * first. Check scans the grid, tests each baggage against four rules in order, and stops at the
 * first fault.
 */
#include "game/puzzle/tests/player_baggage_watch.h"

#include <cmath>
#include <cstring>

#include "game/puzzle/puzzle.h"

namespace {

int Sign(float v) { return (v > 0.0f) - (v < 0.0f); }

std::string Describe(const char* what, int r, int c, float bx, float bz, float px, float pz) {
  return std::string(what) + ": baggage of (" + std::to_string(r) + ", " + std::to_string(c) + ") at x " +
         std::to_string(bx) + " z " + std::to_string(bz) + ", the player at x " + std::to_string(px) + " z " +
         std::to_string(pz);
}

}  // namespace

void PlayerBaggageWatch::Start(const GameState& g) { std::memcpy(before_, g.stage.image.baggage, sizeof before_); }

std::string PlayerBaggageWatch::Check(const GameState& g, float px, float pz) {
  const StageImage& s = g.stage.image;
  const bool resting = g.moveTicksX == 0 && g.moveTicksZ == 0;
  // The player's x gives the row and z the column, matching bx = r * 12 and bz = c * 12 below.
  const int pr = PlayerCellIndex(px), pc = PlayerCellIndex(pz);
  std::string fault;
  for (int r = 0; r < kGridSize && fault.empty(); ++r)
    for (int c = 0; c < kGridSize && fault.empty(); ++c) {
      if (s.baggage[r][c] <= 0) continue;
      const int cell = r * kGridSize + c;
      const CellAnim& a = g.stage.anim[cell];
      // Cells are 12 units apart: row 3 with offsetX 4.5 is drawn at x 40.5.
      const float bx = r * 12.0f + a.offsetX, bz = c * 12.0f + a.offsetZ;
      const bool onPlayer = r == pr && c == pc;
      const bool moving = g.stage.bagMoveTicks[cell] != 0 || g.beltMoveTicks[cell] != 0;
      // The cell a moving baggage heads for is one step along the sign of its own plus belt
      // velocity: velocityZ 0.6 with no belt velocity gives tc = c + 1.
      const int tr = r + Sign(a.velocityX + a.beltVelocityX), tc = c + Sign(a.velocityZ + a.beltVelocityZ);
      // Less than 6 units on both axes means within half a cell.
      if (std::abs(bx - px) < 6.0f && std::abs(bz - pz) < 6.0f)
        fault = Describe("drawn inside the player", r, c, bx, bz, px, pz);
      else if (onPlayer && before_[r][c] <= 0)
        fault = Describe("arrived on the player's cell", r, c, bx, bz, px, pz);
      else if (resting && onPlayer)
        fault = Describe("resting on the player's cell", r, c, bx, bz, px, pz);
      else if (resting && moving && tr == pr && tc == pc)
        fault = Describe("moving into the resting player's cell", r, c, bx, bz, px, pz);
    }
  // The copy is refreshed even after a fault, so "arrived" always means new since the previous
  // Check.
  std::memcpy(before_, s.baggage, sizeof before_);
  return fault;
}
