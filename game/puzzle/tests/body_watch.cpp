#include "game/puzzle/tests/body_watch.h"

#include <cmath>
#include <string>

#include "game/puzzle/puzzle.h"

namespace {

constexpr float kCell = kCellSize;
// A push brings the player 0.0005 units a tick closer to its baggage (0.6005 against 0.6): a
// whole push makes 0.01. Bodies closer than a cell by more than this are inside each other.
constexpr float kSlack = 0.05f;

bool Overlaps(float a, float b) { return std::abs(a - b) < kCell - kSlack; }

std::string Where(float x, float z) { return "x " + std::to_string(x) + " z " + std::to_string(z); }

std::string Cell(int r, int c) {
  std::string s = "(";
  return s.append(std::to_string(r)).append(", ").append(std::to_string(c)).append(")");
}

bool IsWall(int code) { return code == WALL_SOLID || code == WALL_MAGNET || code > WALL_CAPTURED; }

}  // namespace

std::string BodyFault(const GameState& g, float px, float pz) {
  const StageImage& s = g.stage.image;
  const float py = g.stage.playerHeight();
  const bool resting = g.moveTicksX == 0 && g.moveTicksZ == 0 && g.moveVelocityX == 0.0 && g.moveVelocityZ == 0.0;
  if (resting && (px != kCell * std::round(px / kCell) || pz != kCell * std::round(pz / kCell)))
    return "the player rests off a cell centre at " + Where(px, pz);
  const int pr = static_cast<int>(std::lround(px / kCell)), pc = static_cast<int>(std::lround(pz / kCell));
  for (int r = pr - 2; r <= pr + 2; ++r)
    for (int c = pc - 2; c <= pc + 2; ++c) {
      const bool under = Overlaps(px, r * kCell) && Overlaps(pz, c * kCell);
      if (!InGrid(r, c)) {
        if (under) return "the player is outside the grid at " + Where(px, pz);
        continue;
      }
      if (under && py > -kCell && IsWall(s.wall[r][c]))
        return "the player is inside the wall of " + Cell(r, c) + " at " + Where(px, pz);
      const CellAnim& a = g.stage.anim[r * kGridSize + c];
      if (s.baggage[r][c] > 0) {
        // Loose baggage stands at the player's level unless it sinks.
        const bool sinks = s.floor[r][c] == FLOOR_NONE || s.floor[r][c] == FLOOR_HOLE;
        const float bx = r * kCell + a.offsetX, bz = c * kCell + a.offsetZ, by = sinks ? a.offsetY : 0.0f;
        if (Overlaps(bx, px) && Overlaps(bz, pz) && Overlaps(by, py))
          return "the baggage of " + Cell(r, c) + " at " + Where(bx, bz) + " is inside the player at " + Where(px, pz);
      }
      if (s.block1[r][c] > FLYING_BAGGAGE) {
        // Thrown baggage flies one level up: it reaches the player's level as offsetY goes below 0.
        // Both its place by the rules and its drawn place count.
        const float by = kCell + a.offsetY;
        const float places[2][2] = {{a.flightOffsetX, a.flightOffsetZ}, {a.blockOffsetX, a.blockOffsetZ}};
        for (const auto& o : places) {
          const float bx = r * kCell + o[0], bz = c * kCell + o[1];
          if (Overlaps(bx, px) && Overlaps(bz, pz) && Overlaps(by, py))
            return "thrown baggage of " + Cell(r, c) + " at " + Where(bx, bz) + " height " + std::to_string(by) +
                   " is inside the player at " + Where(px, pz);
        }
      }
    }
  return "";
}
