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

std::string Num(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string Where(float x, float z) { return "x " + Num(x) + " z " + Num(z); }

std::string Cell(int r, int c) {
  std::string s = "(";  // appended step by step: GCC warns of a false overlap on "(" + ...
  return s.append(std::to_string(r)).append(", ").append(std::to_string(c)).append(")");
}

bool IsWall(int code) { return code == WALL_SOLID || code == WALL_MAGNET || code > WALL_CAPTURED; }

int Step(float v) { return static_cast<int>(kArcTopTicks * v / kCell); }

bool Resting(const GameState& g) {
  return g.moveTicksX == 0 && g.moveTicksZ == 0 && g.moveVelocityX == 0.0 && g.moveVelocityZ == 0.0;
}

std::string Describe(const CratePlace& p, float x, float z) {
  return std::string(CratePlaceName(p.by)) + " crate of " + Cell(p.row, p.column) + " at " + Where(x, z) + " height " + Num(p.y);
}

}  // namespace

std::string BodyFault(const GameState& g, float px, float pz) {
  const StageImage& s = g.stage.image;
  const float py = g.stage.playerHeight();
  if (Resting(g) && (px != kCell * std::round(px / kCell) || pz != kCell * std::round(pz / kCell)))
    return "the player rests off a cell centre at " + Where(px, pz);
  const auto overlaps = [](float a, float b) { return std::abs(a - b) < kCell - kSlack; };
  const int pr = static_cast<int>(std::lround(px / kCell)), pc = static_cast<int>(std::lround(pz / kCell));
  for (int r = pr - 1; r <= pr + 1; ++r)
    for (int c = pc - 1; c <= pc + 1; ++c) {
      if (!overlaps(px, r * kCell) || !overlaps(pz, c * kCell)) continue;
      if (!InGrid(r, c)) return "the player is outside the grid at " + Where(px, pz);
      if (py > -kCell && IsWall(s.wall[r][c])) return "the player is inside the wall of " + Cell(r, c) + " at " + Where(px, pz);
    }
  // Every crate is a cube of a cell; the body reaches from the player's height to kBodyHeight above.
  for (const CratePlace& p : CratePlaces(g)) {
    if (!(p.y < py + kBodyHeight - kSlack && p.y + kCell > py + kSlack)) continue;
    const float places[2][2] = {{p.x, p.z}, {p.drawnX, p.drawnZ}};
    for (const auto& at : places)
      if (overlaps(at[0], px) && overlaps(at[1], pz))
        return "the " + Describe(p, at[0], at[1]) + " is inside the player at " + Where(px, pz);
  }
  return "";
}

namespace {

// The crate of `from` that `to` is after one tick: the nearest within a tick's travel.
int Chebyshev(const CratePlace& a, const CratePlace& b) {
  const float d = std::max({std::abs(a.x - b.x), std::abs(a.z - b.z), std::abs(a.y - b.y)});
  return d > kCrateStepBound ? -1 : static_cast<int>(d * 1000.0f);
}

// Sunk away: below the floor of a hole (which it fills) or far into the void.
bool SinksAway(const CratePlace& p) { return p.by == CratePlace::kSinking && p.y < -kCell + 2 * puzzle::kBagSpeed; }

}  // namespace

std::string MotionWatch::AfterTick(const GameState& g, float px, float pz, bool warped, bool movedBack) {
  const bool jumped = warped || movedBack;
  std::vector<CratePlace> now = CratePlaces(g);
  std::string fault;
  if (started_ && !jumped && (std::abs(px - x_) > kWalkStepBound || std::abs(pz - z_) > kWalkStepBound))
    fault = "the player jumps from " + Where(x_, z_) + " to " + Where(px, pz);
  for (const CratePlace& p : now)
    if (fault.empty() && p.by >= CratePlace::kFlight && p.y < -kSlack)
      fault = "the " + Describe(p, p.x, p.z) + " flies below the floor";
  if (fault.empty() && started_ && !movedBack) {
    // Pair every crate with where it was a tick ago, nearest first.
    struct Pair {
      int d;
      size_t from, to;
    };
    std::vector<Pair> pairs;
    for (size_t i = 0; i < last_.size(); ++i)
      for (size_t j = 0; j < now.size(); ++j) {
        const int d = Chebyshev(last_[i], now[j]);
        if (d >= 0) pairs.push_back({d, i, j});
      }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.d < b.d; });
    std::vector<int> fromOf(now.size(), -1);
    std::vector<bool> used(last_.size(), false);
    for (const Pair& p : pairs)
      if (!used[p.from] && fromOf[p.to] < 0) used[p.from] = true, fromOf[p.to] = static_cast<int>(p.from);
    for (size_t j = 0; j < now.size() && fault.empty(); ++j) {
      const CratePlace& n = now[j];
      if (fromOf[j] < 0) {
        fault = "the " + Describe(n, n.x, n.z) + " comes from nowhere a tick's travel away";
        break;
      }
      const CratePlace& l = last_[fromOf[j]];
      if (std::abs(n.drawnX - l.drawnX) > kCrateStepBound || std::abs(n.drawnZ - l.drawnZ) > kCrateStepBound)
        fault = "the " + Describe(n, n.drawnX, n.drawnZ) + " is drawn a jump away from " + Where(l.drawnX, l.drawnZ);
      else if (l.by == CratePlace::kSinking && (n.x != l.x || n.z != l.z))
        fault = "the sinking crate of " + Cell(l.row, l.column) + " moves sideways to " + Where(n.x, n.z);
    }
    for (size_t i = 0; i < last_.size() && fault.empty(); ++i)
      if (!used[i] && !SinksAway(last_[i]))
        fault = "the " + Describe(last_[i], last_[i].x, last_[i].z) + " is gone a tick later";
  }
  started_ = true;
  x_ = px, z_ = pz;
  last_ = std::move(now);
  return fault;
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
const char* const kWaiterNames[kWaiterKinds] = {"a belt waits", "a throw waits at the top of its arc",
                                                "a crate rests in the air over a free cell", "a spring holds its throw",
                                                "a push or slide stands still"};

struct Idle {
  const GameState& g;
  float px, pz;

  bool PlayerOn(int r, int c) const {
    return Resting(g) && r == static_cast<int>(std::lround(px / kCell)) && c == static_cast<int>(std::lround(pz / kCell));
  }
  bool Taken(int r, int c) const {
    return !InGrid(r, c) || g.stage.image.wall[r][c] != WALL_NONE || g.stage.image.baggage[r][c] > 0;
  }
  bool Sinks(int r, int c) const { return g.stage.image.floor[r][c] == FLOOR_NONE || g.stage.image.floor[r][c] == FLOOR_HOLE; }
  bool Thrown(int r, int c) const { return InGrid(r, c) && g.stage.image.block1[r][c] > FLYING_BAGGAGE; }
  bool AtRest(int cell) const { return g.stage.bagMoveTicks[cell] == 0 && g.beltMoveTicks[cell] == 0; }

  // The destination of the belt on (r, c), false when the cell holds no belt.
  bool BeltDestination(int r, int c, int& dr, int& dc) const {
    const int f = g.stage.image.floor[r][c];
    dr = r + (f == FLOOR_BELT_UP ? -1 : f == FLOOR_BELT_DOWN ? 1 : 0);
    dc = c + (f == FLOOR_BELT_LEFT ? -1 : f == FLOOR_BELT_RIGHT ? 1 : 0);
    return f >= FLOOR_BELT_UP && f <= FLOOR_BELT_LEFT;
  }

  // The first cell of the throw the spring on (r, c) would make.
  void SpringTarget(int r, int c, int& tr, int& tc) const {
    const int cell = r * kGridSize + c;
    tr = r + Step(g.carryVelocityX[cell]);
    tc = c + Step(g.carryVelocityZ[cell]);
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
        if (!BeltDestination(r, c, dr, dc) || s.baggage[r][c] <= 0 || !AtRest(cell)) return false;
        if (r == 0 || c == 0 || r == kGridSize - 1 || c == kGridSize - 1 || Taken(dr, dc)) return false;
        return !Sinks(dr, dc) || s.block1[dr][dc] == BLOCK_NONE;
      }
      case kFlight:
        return Thrown(r, c) && a.inFlight == 1.0f && st.flightTicks[cell] == lastFlightTicks[cell];
      case kHanging: return Thrown(r, c) && a.inFlight != 1.0f && !Taken(r, c);
      case kSpring: {
        int tr = 0, tc = 0;
        SpringTarget(r, c, tr, tc);
        if (s.floor[r][c] != FLOOR_SPRING || s.baggage[r][c] <= 0 || !AtRest(cell) || (tr == r && tc == c)) return false;
        if (s.block1[r][c] != BLOCK_NONE || !InGrid(tr, tc)) return false;
        // A block in the throw's way, or a throw resting there for good, keeps the spring's baggage
        // where it is.
        const auto forGood = [&](int wr, int wc) {
          const int8_t block = s.block1[wr][wc];
          return (block != BLOCK_NONE && block <= FLYING_BAGGAGE) ||
                 (block > FLYING_BAGGAGE && st.anim[wr * kGridSize + wc].inFlight != 1.0f && Taken(wr, wc));
        };
        return !forGood(tr, tc) && (tr == r || tc == c || (!forGood(tr, c) && !forGood(r, tc)));
      }
      case kFrozen: return st.bagMoveTicks[cell] != 0 && st.bagMoveTicks[cell] == lastBagTicks[cell];
    }
    return false;
  }

  // A throw at the top over (r, c) that waits for the player: toward the player's cell, or behind
  // throws that wait so.
  bool ThrowWaitsForPlayer(int r, int c, int depth = 0) const {
    if (depth > 16 || !Thrown(r, c)) return false;
    const CellAnim& f = g.stage.anim[r * kGridSize + c];
    const int sr = Step(f.flightVelocityX), sc = Step(f.flightVelocityZ);
    const int tr = r + sr, tc = c + sc;
    if ((sr == 0 && sc == 0) || !InGrid(tr, tc)) return false;
    if (PlayerOn(tr, tc) || (sr != 0 && sc != 0 && (PlayerOn(tr, c) || PlayerOn(r, tc)))) return true;
    return ThrowWaitsForPlayer(tr, tc, depth + 1);
  }

  // A wait that may last: it waits for the player to step aside (or take a move back).
  bool Excused(int kind, int r, int c) const {
    switch (kind) {
      case kBelt: {
        int dr = 0, dc = 0;
        BeltDestination(r, c, dr, dc);
        return PlayerOn(dr, dc);
      }
      case kFlight: return ThrowWaitsForPlayer(r, c);
      case kSpring: {
        int tr = 0, tc = 0;
        SpringTarget(r, c, tr, tc);
        return PlayerOn(tr, tc) || (tr != r && tc != c && (PlayerOn(tr, c) || PlayerOn(r, tc))) || ThrowWaitsForPlayer(tr, tc);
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
             std::to_string(g.stage.flightTicks[i]) + " inFlight " + Num(a.inFlight) + " offsetY " + Num(a.offsetY) +
             " flightV " + Num(a.flightVelocityX) + "," + Num(a.flightVelocityZ) + " carry " + Num(g.carryVelocityX[i]) + "," +
             Num(g.carryVelocityZ[i]);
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
    const auto fault = [&](int k, int i, const std::string& how) {
      return std::string(kWaiterNames[k]) + " at " + Cell(i / kGridSize, i % kGridSize) + " from idle tick " +
             std::to_string(since[k][i]) + how + "; player at " + Where(host.playerX, host.playerZ) +
             Around(g, i / kGridSize, i % kGridSize);
    };
    // A wait that reaches the bound is a fault at once, whether or not it ends later in the window.
    for (int k = 0; k < kWaiterKinds; ++k)
      for (int i = 0; i < kGridCells; ++i)
        if (since[k][i] >= 0 && tick - since[k][i] == kWaitBound && !idle.Excused(k, i / kGridSize, i % kGridSize))
          return fault(k, i, " for " + std::to_string(kWaitBound) + " ticks");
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
          return fault(k, i, still ? ", and nothing else moves" : "");
    break;
  }
  const StageImage& s = g.stage.image;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      const CellAnim& a = g.stage.anim[r * kGridSize + c];
      if (s.baggage[r][c] > 0 && s.wall[r][c] != WALL_NONE) return "baggage lies inside the wall of " + Cell(r, c);
      if (s.block1[r][c] > FLYING_BAGGAGE && a.inFlight != 1.0f && a.offsetY < 0.0f)
        return "a crate rests below the top over " + Cell(r, c) + " at height " + Num(kCell + a.offsetY);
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

void RunWatch::Input(bool moveBack) {
  live_.Input();
  movedBack_ |= moveBack;
}

std::string RunWatch::AfterTick(const GameState& g, const RecordingHost& host) {
  if (reported_) return "";
  // Only a warp moves the player by more than a tick's walk in a tick; Move back comes between.
  const bool warped = !host.sounds.empty() && host.sounds.back().tick == host.tick && host.sounds.back().slot == SE_WARP;
  std::string f = BodyFault(g, host.playerX, host.playerZ);
  const std::string jump = motion_.AfterTick(g, host.playerX, host.playerZ, warped, movedBack_);
  if (f.empty()) f = jump;
  movedBack_ = false;
  if (f.empty() && liveness_) f = live_.AfterTick(g, host.playerX, host.playerZ);
  if (f.empty()) return "";
  reported_ = true;
  return "tick " + std::to_string(host.tick) + ": " + f;
}
