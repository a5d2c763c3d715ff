// The player's body: never inside baggage or a wall at any tick, whatever moves around it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "formats/stage_text.h"
#include "game/puzzle/tests/body_watch.h"
#include "game/puzzle/tests/puzzle_fixture.h"

namespace {

constexpr int kTop = kRoomTop;

Puzzle Room(const std::vector<std::string>& rows) { return Puzzle(RoomLayout(rows)); }

// Each case from a report of the player ending inside baggage or a wall; `waits` runs the script
// with its first wait set to every value from..to.
struct BodyCase {
  const char* what;
  std::vector<std::string> rows;
  std::string before, after;  // the script is before + "t" + wait + after
  int from, to;
};

TEST(Body, NeverInsideBaggageOrAWall) {
  const BodyCase cases[] = {
      {"a belt's baggage meets the player walking toward it",
       {"##############", "##############", "#..Rrrrrr.@B.#", "##############"}, "", " L t10 R t30", 90, 110},
      {"a belt above fills the cell the player is leaving",
       {"##############", "#.........D..#", "#..Rrrrrr.@..#", "##############"}, "", " L t60", 90, 110},
      {"walking back beside a belt", {"##########", "##########", "#.#@.lLl.#", "##########"}, "", " R t30 L t30", 0, 25},
      {"a throw comes down where the player walks in",
       {"###.##", "#RS.##", "#..@.#", "######"}, "", " U t40 U t40", 40, 80},
      {"walking under a throw coming down in place", {"###.##", "#RS.##", "#..@.#", "######"}, "", " U t80", 40, 80},
      {"a throw over the player walking along its path",
       {"#######", "#RS...#", "#.....#", "#..@..#", "#######"}, "", " U t40 U t40", 10, 70},
  };
  for (const BodyCase& k : cases) {
    int crates = 0;
    for (const std::string& row : k.rows)
      for (char ch : row) crates += ch == 'B' || (ch >= 'A' && ch <= 'Z' && ch != 'S' && ch != 'I');
    std::string fault;
    for (int wait = k.from; wait <= k.to && fault.empty(); ++wait) {
      Puzzle p = Room(k.rows);
      const std::string script = k.before + "t" + std::to_string(wait) + k.after;
      fault = p.RunWatched(script + " t100");
      if (fault.empty() && p.BaggageCount() != crates) fault = "baggage lost";
      if (!fault.empty()) fault = script + ": " + fault;
    }
    EXPECT_EQ(fault, "") << k.what;
  }
}

// A belt no longer stops a player walking toward it: it waits, and the step ends on the next cell.
TEST(Body, ABeltWaitsForTheStepToEnd) {
  Puzzle p = Room({"##############", "##############", "#..Rrrrrr.@B.#", "##############"});
  p.Run("t97 L t20");
  EXPECT_EQ(p.g->stepCount, 1);
  EXPECT_EQ(p.host.playerZ, 19 * 12.0f);
  EXPECT_EQ(p.Bag(12, 18), BAGGAGE_PLAIN);  // the belt's last cell, waiting
  p.Run("R t20");
  EXPECT_EQ(p.g->stepCount, 2);
  EXPECT_EQ(p.host.playerZ, 20 * 12.0f);
  p.Run("t20");
  EXPECT_EQ(p.Bag(12, 19), BAGGAGE_PLAIN);  // delivered once the player stepped off
}

// A throw waits in the air above the cell the player stands on, and the player is refused a cell
// a throw is coming down onto.
TEST(Body, ThrowsAndThePlayerKeepApart) {
  Puzzle p = Room({"###.##", "#RS.##", "#..@.#", "######"});
  p.Run("t59 U t20");
  EXPECT_EQ(p.g->stepCount, 0);  // refused: the throw is coming down on (11, 13)
  p.Run("t20");
  EXPECT_EQ(p.Bag(11, 13), BAGGAGE_PLAIN);
}

// A push toward the cell a throw is coming down on is refused; the throw lands there.
TEST(Body, APushTowardALandingIsRefused) {
  Puzzle p = Room({"#######", "#RS#..#", "#...B.#", "#...@.#", "#######"});
  EXPECT_EQ(p.RunWatched("t45 U t20"), "");  // the throw comes down toward (11, 14) from tick 42
  EXPECT_EQ(p.g->stepCount, 0);
  EXPECT_EQ(p.Bag(12, 14), BAGGAGE_PLAIN);
  EXPECT_EQ(p.Bag(11, 14), BAGGAGE_PLAIN);
  EXPECT_EQ(p.Block1(11, 13), BLOCK_NONE);
}

// Random rooms mixing belts, belt-fed springs throwing over walls, toward one cell and across each
// other, ice under throws, warps, holes, magnets, arrow baggage and one-way cells, turned every
// way, played with random walks, waits and moves back.
struct Lcg {
  uint32_t s;
  uint32_t operator()(uint32_t range) {
    s = s * 1103515245u + 12345u;
    return (s >> 16) % range;
  }
};

StageLayout RandomRoom(Lcg& rnd) {
  constexpr int n = 12;
  std::string floor[kTop + n], wall[kTop + n], bag[kTop + n];
  for (int r = kTop; r < kTop + n; ++r) {
    floor[r] = wall[r] = bag[r] = std::string(kTop, '.');
    for (int c = kTop; c < kTop + n; ++c) {
      const bool border = r == kTop || c == kTop || r == kTop + n - 1 || c == kTop + n - 1;
      static const char floors[] = "--------------IIIIrludrludSSSWHvG^<>R.XCF";
      const char f = floors[rnd(sizeof floors - 1)];
      const uint32_t w = rnd(100);
      const char wl = border || w < 8 ? '#' : w < 10 ? 'P' : w < 12 ? 'M' : '.';
      const uint32_t b = rnd(100);
      floor[r] += f;
      wall[r] += wl;
      bag[r] += wl != '.' || f == 'W' || f == 'H' || f == '.' ? '.' : b < 14 ? 'B' : b < 17 ? "^<v>"[b % 4] : '.';
    }
  }
  // Springs fed by belts: over a wall, two toward one cell, two across each other, onto ice and
  // over it, three toward one cell; laid along a row or down a column (the belts turned with it).
  static const char* const kLines[] = {"rS#-", "-#Sl", "rS#-#Sl", "rS--Sl", "rS#IIII", "IIII#Sl", "rS-I-Sl", "rrS#-#Sll"};
  for (int k = 0; k < 4; ++k) {
    const std::string line = kLines[rnd(sizeof kLines / sizeof kLines[0])];
    const int len = static_cast<int>(line.size());
    const bool down = rnd(2) == 1;
    const int along = kTop + 1 + static_cast<int>(rnd(n - 1 - len)), across = kTop + 1 + static_cast<int>(rnd(n - 2));
    for (int j = 0; j < len; ++j) {
      const int r = down ? along + j : across, c = down ? across : along + j;
      char f = line[j] == '#' ? '-' : line[j];
      if (down && f == 'r') f = 'd';
      if (down && f == 'l') f = 'u';
      floor[r][c] = f;
      wall[r][c] = line[j] == '#' ? '#' : '.';
      bag[r][c] = line[j] == 'r' || line[j] == 'l' ? 'B' : '.';
    }
  }
  StageLayout s;
  s.row = kTop + 1 + static_cast<int>(rnd(n - 2));
  s.column = kTop + 1 + static_cast<int>(rnd(n - 2));
  floor[s.row][s.column] = '-';
  wall[s.row][s.column] = bag[s.row][s.column] = '.';
  for (int r = 0; r < kTop + n; ++r) {
    if (r < kTop) floor[r] = wall[r] = bag[r] = "";
    s.floor += (r ? "/" : "") + floor[r];
    s.wall += (r ? "/" : "") + wall[r];
    s.baggage += (r ? "/" : "") + bag[r];
  }
  return s;
}

// A walk a player would choose: toward the nearest crate or spring (to push it or stand in a
// throw's way), on in the last direction (following a slide, walking under an arc), or anywhere.
WalkDirection PlayerWalk(Lcg& rnd, const GameState& g, float px, float pz, WalkDirection last) {
  const uint32_t kind = rnd(10);
  if (kind < 3) return last;
  if (kind < 6) return static_cast<WalkDirection>(rnd(4));
  const int pr = static_cast<int>(std::lround(px / kCellSize)), pc = static_cast<int>(std::lround(pz / kCellSize));
  const StageImage& s = g.stage.image;
  int best = 1 << 30, tr = pr, tc = pc;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      const bool wanted = s.baggage[r][c] > 0 || s.block1[r][c] > FLYING_BAGGAGE || s.floor[r][c] == FLOOR_SPRING;
      const int d = std::abs(r - pr) + std::abs(c - pc) + static_cast<int>(rnd(3));
      if (wanted && d > 0 && d < best) best = d, tr = r, tc = c;
    }
  if (tr != pr && (tc == pc || rnd(2) == 0)) return tr < pr ? WalkDirection::Up : WalkDirection::Down;
  return tc < pc ? WalkDirection::Left : WalkDirection::Right;
}

// Rooms of long runs where the rules once failed: a throw at the top of its arc kept waiting to
// cross a row of passing throws (9370), two waiters yielding to each other (10182), a throw
// yielding to a spring that waited for the player (11240), a spring waiting for baggage pushed into
// the void to sink away (840).
constexpr uint32_t kRoomsOnceFaulty[] = {840, 9370, 10182, 11240};

// MARV3_RANDOM_ROOMS=N plays rooms 1 to N instead, and =A-B rooms A to B (thousands by hand, in
// parts side by side; the suite keeps to 150 and the rooms above).
TEST(Body, RandomRoomsWithEverythingMoving) {
  const char* count = std::getenv("MARV3_RANDOM_ROOMS");
  std::vector<uint32_t> list;
  uint32_t first = 1, last = 150;
  if (count != nullptr) {
    char* end = nullptr;
    last = static_cast<uint32_t>(std::strtoul(count, &end, 10));
    if (*end == '-') first = last, last = static_cast<uint32_t>(std::strtoul(end + 1, nullptr, 10));
  } else {
    list.assign(std::begin(kRoomsOnceFaulty), std::end(kRoomsOnceFaulty));
  }
  for (uint32_t room = first; room <= last; ++room) list.push_back(room);
  for (const uint32_t room : list) {
    Lcg rnd{room * 2654435761u};
    const StageLayout layout = RandomRoom(rnd);
    const int orientation = static_cast<int>(rnd(kOrientations));
    const StageImage image = Oriented(StageImageOf(layout), orientation);
    Puzzle p(image);
    RunWatch watch(true);
    std::string script, fault;
    WalkDirection last = WalkDirection::Right;
    for (int action = 0; action < 250 && fault.empty(); ++action) {
      std::vector<ScriptStep> steps;
      if (rnd(20) == 0) {
        steps.push_back({ScriptOp::MoveBack, WalkDirection::Up, 0});
        script += "z ";
      } else {
        last = PlayerWalk(rnd, *p.g, p.host.playerX, p.host.playerZ, last);
        steps.push_back({ScriptOp::Walk, last, 0});
        script += "UDLR"[static_cast<int>(last)];
        script += ' ';
      }
      // Often at once after the last step ended (a walk of 20 ticks), or a little or long after.
      const uint32_t w = rnd(4);
      const int64_t ticks = w == 0 ? 20 : w == 1 ? 20 + rnd(4) : w == 2 ? 1 + rnd(20) : 1 + rnd(60);
      steps.push_back({ScriptOp::Ticks, WalkDirection::Up, ticks});
      script.append("t").append(std::to_string(ticks)).append(" ");
      watch.Input(steps.front().op == ScriptOp::MoveBack);
      p.refusedStarts += RunScript(*p.g, p.host, steps, [&] {
                           const std::string f = watch.AfterTick(*p.g, p.host);
                           if (fault.empty()) fault = f;
                         }).refusedStarts;
      if (p.g->stage.playerHeight() < 0.0f) break;  // fell: the stage would start again
    }
    // With no more input, everything comes to rest or waits for the player.
    if (fault.empty() && p.g->stage.playerHeight() >= 0.0f) fault = LivenessFault(*p.g, p.host.playerX, p.host.playerZ);
    std::string text;
    WriteStageText(image, text);
    ASSERT_EQ(fault, "") << "room " << room << " in orientation " << orientation << ", script " << script << "\n" << text;
  }
}

}  // namespace
