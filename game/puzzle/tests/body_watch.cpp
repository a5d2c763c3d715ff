#include "game/puzzle/tests/body_watch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "game/puzzle/puzzle_internal.h"
#include "game/puzzle/replay.h"

namespace {

constexpr float kCell = kCellSize;
// A push brings the player 0.0005 units a tick closer to its baggage (0.6005 against 0.6): a
// whole push makes 0.01. Bodies closer than a cell by more than this are inside each other (0.05
// leaves room for rounding).
constexpr float kSlack = 0.05f;

bool Overlaps(float a, float b) { return std::abs(a - b) < kCell - kSlack; }

std::string Where(float x, float z) { return "x " + std::to_string(x) + " z " + std::to_string(z); }

std::string Cell(int r, int c) {
  std::string s = "(";
  return s.append(std::to_string(r)).append(", ").append(std::to_string(c)).append(")");
}

bool IsWall(int code) { return code == WALL_SOLID || code == WALL_MAGNET || code > WALL_CAPTURED; }

int Step(float v) { return static_cast<int>(kArcTopTicks * v / kCell); }

bool Resting(const GameState& g) {
  return g.moveTicksX == 0 && g.moveTicksZ == 0 && g.moveVelocityX == 0.0 && g.moveVelocityZ == 0.0;
}

// The player rests on (r, c) and every walk from it but the one toward (fr, fc) is refused.
bool BoxedInBut(const GameState& g, float px, float pz, int r, int c, int fr, int fc) {
  if (!Resting(g) || px != CellPosition(r) || pz != CellPosition(c)) return false;
  const struct {
    WalkDirection d;
    int dr, dc;
  } walks[] = {{WalkDirection::Up, -1, 0}, {WalkDirection::Down, 1, 0}, {WalkDirection::Left, 0, -1}, {WalkDirection::Right, 0, 1}};
  for (const auto& w : walks)
    if ((r + w.dr != fr || c + w.dc != fc) && !WalkRefused(g, px, pz, w.d)) return false;
  return true;
}

// A throw still rising over its spring toward a player boxed in on its first cell.
bool RisesOverABoxedInPlayer(const GameState& g, float px, float pz, int r, int c) {
  const int cell = r * kGridSize + c;
  const CellAnim& a = g.stage.anim[cell];
  if (g.stage.image.floor[r][c] != FLOOR_SPRING || a.inFlight != 1.0f || g.stage.flightTicks[cell] <= kArcTopTicks)
    return false;
  const int tr = r + Step(a.flightVelocityX), tc = c + Step(a.flightVelocityZ);
  return (tr != r || tc != c) && BoxedInBut(g, px, pz, tr, tc, r, c);
}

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
      if (s.block1[r][c] > FLYING_BAGGAGE && !RisesOverABoxedInPlayer(g, px, pz, r, c)) {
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

namespace {

// A copy of the rules' state without the move history, which ticks with no input never read.
void CopyRuleState(const GameState& from, GameState& to) {
  const auto* src = reinterpret_cast<const char*>(&from);
  auto* dst = reinterpret_cast<char*>(&to);
  const size_t historyStart = offsetof(GameState, undoHistory), historyEnd = offsetof(GameState, undoCount);
  std::memcpy(dst, src, historyStart);
  std::memcpy(dst + historyEnd, src + historyEnd, sizeof(GameState) - historyEnd);
}

GameState& Scratch() {
  static const std::unique_ptr<GameState> scratch(new GameState);
  return *scratch;
}

enum Waiter { kBelt, kFlight, kHanging, kSpring, kFrozen, kWaiterKinds };
const char* const kWaiterNames[kWaiterKinds] = {"a belt waits", "a throw waits in the air", "a crate hangs in the air",
                                                "a spring holds its throw", "a push or slide stands still"};

struct Idle {
  const GameState& g;
  float px, pz;

  int PlayerRow() const { return static_cast<int>(std::lround(px / kCell)); }
  int PlayerColumn() const { return static_cast<int>(std::lround(pz / kCell)); }
  bool PlayerOn(int r, int c) const { return Resting(g) && r == PlayerRow() && c == PlayerColumn(); }
  bool Blocked(int r, int c) const {
    return !InGrid(r, c) || g.stage.image.wall[r][c] != WALL_NONE || g.stage.image.baggage[r][c] > 0;
  }

  // The destination of the belt on (r, c), false when the cell holds no belt.
  bool BeltDestination(int r, int c, int& dr, int& dc) const {
    const int f = g.stage.image.floor[r][c];
    dr = f == FLOOR_BELT_UP ? -1 : f == FLOOR_BELT_DOWN ? 1 : 0;
    dc = f == FLOOR_BELT_LEFT ? -1 : f == FLOOR_BELT_RIGHT ? 1 : 0;
    dr += r, dc += c;
    return f >= FLOOR_BELT_UP && f <= FLOOR_BELT_LEFT;
  }

  // The spring's throw direction, as the rules take it, when it may throw at all.
  bool SpringReady(int r, int c, int& sr, int& sc) const {
    const int cell = r * kGridSize + c;
    sr = Step(g.carryVelocityX[cell]), sc = Step(g.carryVelocityZ[cell]);
    const auto clampStep = [](float push, float carry) {
      return std::max(-1, std::min(1, static_cast<int>((kArcTopTicks * push + kArcTopTicks * carry) / kCell)));
    };
    const int tr = r + clampStep(g.lastPushVelocityX, g.carryVelocityX[cell]);
    const int tc = c + clampStep(g.lastPushVelocityZ, g.carryVelocityZ[cell]);
    return (sr != 0 || sc != 0) && InGrid(tr, tc) && g.stage.image.block1[tr][tc] == BLOCK_NONE;
  }

  // Whether the object of `kind` on (r, c) waits this tick.
  bool Waits(int kind, int r, int c, const int32_t* lastFlightTicks, const int32_t* lastBagTicks) const {
    const StageRecord& st = g.stage;
    const StageImage& s = st.image;
    const int cell = r * kGridSize + c;
    const CellAnim& a = st.anim[cell];
    switch (kind) {
      case kBelt: {
        int dr = 0, dc = 0;
        if (!BeltDestination(r, c, dr, dc) || s.baggage[r][c] <= 0 || g.beltMoveTicks[cell] != 0) return false;
        return r > 0 && c > 0 && r < kGridSize - 1 && c < kGridSize - 1 && !Blocked(dr, dc);
      }
      case kFlight:
        return s.block1[r][c] > FLYING_BAGGAGE && a.inFlight == 1.0f &&
               (st.flightTicks[cell] == 0 || st.flightTicks[cell] == lastFlightTicks[cell]);
      case kHanging:
        return s.block1[r][c] > FLYING_BAGGAGE && a.inFlight != 1.0f && !Blocked(r, c);
      case kSpring: {
        int sr = 0, sc = 0;
        return s.floor[r][c] == FLOOR_SPRING && s.baggage[r][c] > 0 && SpringReady(r, c, sr, sc);
      }
      case kFrozen: return st.bagMoveTicks[cell] != 0 && st.bagMoveTicks[cell] == lastBagTicks[cell];
    }
    return false;
  }

  // A wait that may last: it waits for the player to step aside.
  bool Excused(int kind, int r, int c) const {
    const StageRecord& st = g.stage;
    const StageImage& s = st.image;
    switch (kind) {
      case kBelt: {
        int dr = 0, dc = 0;
        BeltDestination(r, c, dr, dc);
        return PlayerOn(dr, dc);
      }
      case kFlight:
      case kHanging: {
        // Above head height, over or toward the player's cell, or behind a throw that waits so.
        int fr = r, fc = c;
        for (int n = 0; n < 8 && st.anim[fr * kGridSize + fc].offsetY >= 0.0f; ++n) {
          const CellAnim& f = st.anim[fr * kGridSize + fc];
          const int tr = fr + Step(f.flightVelocityX), tc = fc + Step(f.flightVelocityZ);
          if (PlayerOn(tr, tc) || PlayerOn(fr, fc)) return true;
          if (!InGrid(tr, tc) || s.block1[tr][tc] <= FLYING_BAGGAGE || (tr == fr && tc == fc)) return false;
          fr = tr, fc = tc;
        }
        return false;
      }
      case kSpring: {
        // Held down by a throw over it that waits for the player.
        if (s.block1[r][c] > FLYING_BAGGAGE) return Excused(kFlight, r, c);
        int sr = 0, sc = 0;
        SpringReady(r, c, sr, sc);
        // Toward the player, who may go another way (a boxed-in player is thrown over).
        return PlayerOn(r + sr, c + sc) && !BoxedInBut(g, px, pz, r + sr, c + sc, r, c);
      }
      default: return false;
    }
  }
};

// A push, slide or belt move runs, or baggage sinks.
bool AnyRunning(const GameState& g) {
  const StageRecord& st = g.stage;
  if (puzzle::AnyNonZero(st.bagMoveTicks, kGridCells) || puzzle::AnyNonZero(g.beltMoveTicks, kGridCells)) return true;
  const puzzle::GridMask sinking = puzzle::CellsWithBaggage(st.image) & (puzzle::CellsInRange(st.image.floor, FLOOR_NONE, FLOOR_NONE) |
                                                                         puzzle::CellsInRange(st.image.floor, FLOOR_HOLE, FLOOR_HOLE));
  for (uint64_t w : sinking.w)
    if (w != 0) return true;
  return false;
}

// The cell and its neighbours as the rules see them, for a fault message.
std::string Around(const GameState& g, int r, int c) {
  std::string out;
  for (int nr = r - 2; nr <= r + 2; ++nr)
    for (int nc = c - 2; nc <= c + 2; ++nc) {
      if (!InGrid(nr, nc) || (std::abs(nr - r) == 2 && nc != c) || (std::abs(nc - c) == 2 && nr != r)) continue;
      const int i = nr * kGridSize + nc;
      const StageImage& s = g.stage.image;
      const CellAnim& a = g.stage.anim[i];
      out += "\n  " + Cell(nr, nc) + " floor " + std::to_string(s.floor[nr][nc]) + " wall " + std::to_string(s.wall[nr][nc]) +
             " bag " + std::to_string(s.baggage[nr][nc]) + " block1 " + std::to_string(s.block1[nr][nc]) + " bagMove " +
             std::to_string(g.stage.bagMoveTicks[i]) + " belt " + std::to_string(g.beltMoveTicks[i]) + " flight " +
             std::to_string(g.stage.flightTicks[i]) + " inFlight " + std::to_string(a.inFlight) + " offsetY " +
             std::to_string(a.offsetY) + " flightV " + std::to_string(a.flightVelocityX) + "," + std::to_string(a.flightVelocityZ);
    }
  return out;
}

}  // namespace

std::string LivenessFault(const GameState& from, float px, float pz) {
  GameState& g = Scratch();
  CopyRuleState(from, g);
  RecordingHost host;
  host.keepHistory = false;
  host.playerX = px;
  host.playerZ = pz;
  static int32_t since[kWaiterKinds][kGridCells], lastFlight[kGridCells], lastBag[kGridCells];
  static StageImage lastImage;
  for (auto& k : since) std::fill(std::begin(k), std::end(k), -1);
  std::memcpy(lastFlight, g.stage.flightTicks, sizeof lastFlight);
  std::memcpy(lastBag, g.stage.bagMoveTicks, sizeof lastBag);
  lastImage = g.stage.image;
  bool wasResting = Resting(g);
  puzzle::GridMask lastCrates{};
  for (int tick = 1; tick <= kSettleTicks; ++tick) {
    host.tick = tick;
    PuzzleTick(g, host);
    const Idle idle{g, host.playerX, host.playerZ};
    const StageRecord& st = g.stage;
    // Only cells with baggage on the ground or in the air can wait.
    const puzzle::GridMask crates = puzzle::CellsWithBaggage(st.image) | puzzle::CellsInRange(st.image.block1, FLYING_BAGGAGE + 1, 127);
    bool anyWait = false;
    for (int k = 0; k < kWaiterKinds; ++k) {
      int32_t* kindSince = since[k];
      puzzle::ForCells(crates | lastCrates, [&](int r, int c) {
        const int i = r * kGridSize + c;
        const bool waits = ((crates.w[i / 64] >> (i % 64)) & 1) != 0 && idle.Waits(k, r, c, lastFlight, lastBag);
        if (!waits) kindSince[i] = -1;
        else if (kindSince[i] < 0) kindSince[i] = tick;
        anyWait |= waits;
      });
    }
    lastCrates = crates;
    // Nothing moved in a whole tick with the player at rest: what waits now waits for good.
    const bool resting = Resting(g);
    const bool still = resting && wasResting && !AnyRunning(g) && std::memcmp(lastFlight, st.flightTicks, sizeof lastFlight) == 0 &&
                       std::memcmp(&lastImage, &st.image, sizeof lastImage) == 0;
    wasResting = resting;
    std::memcpy(lastFlight, st.flightTicks, sizeof lastFlight);
    std::memcpy(lastBag, st.bagMoveTicks, sizeof lastBag);
    lastImage = st.image;
    if (g.stage.playerHeight() < 0.0f || (still && !anyWait)) break;
    if (!still && tick < kSettleTicks) continue;
    for (int i = 0; i < kGridCells; ++i)
      for (int k = 0; k < kWaiterKinds; ++k)
        if (since[k][i] >= 0 && (still || tick - since[k][i] >= kWaitBound) && !idle.Excused(k, i / kGridSize, i % kGridSize))
          return std::string(kWaiterNames[k]) + " at " + Cell(i / kGridSize, i % kGridSize) + " from idle tick " +
                 std::to_string(since[k][i]) + (still ? ", and nothing else moves" : "") + "; player at " +
                 Where(host.playerX, host.playerZ) + Around(g, i / kGridSize, i % kGridSize);
    break;
  }
  const StageImage& s = g.stage.image;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      const CellAnim& a = g.stage.anim[r * kGridSize + c];
      if (s.baggage[r][c] > 0 && s.wall[r][c] != WALL_NONE) return "baggage lies inside the wall of " + Cell(r, c);
      if (s.block1[r][c] > FLYING_BAGGAGE && a.inFlight != 1.0f && a.offsetY < 0.0f)
        return "a crate hangs below the top over " + Cell(r, c) + " at height " + std::to_string(kCell + a.offsetY);
    }
  return "";
}

std::string LivenessWatch::AfterTick(const GameState& g, float playerX, float playerZ) {
  if (!due_ && ++sinceCheck_ < kSettleTicks - kWaitBound) return "";
  due_ = false;
  sinceCheck_ = 0;
  ++checks;
  return LivenessFault(g, playerX, playerZ);
}
