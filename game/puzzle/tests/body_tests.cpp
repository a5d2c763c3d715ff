// The player's body: never inside baggage or a wall at any tick, whatever moves around it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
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
      static const char floors[] = "------------IIIIrludrludSSSWHvG^<>R";
      const char f = floors[rnd(sizeof floors - 1)];
      const uint32_t w = rnd(100);
      const char wl = border || w < 8 ? '#' : w < 10 ? 'P' : w < 12 ? 'M' : '.';
      const uint32_t b = rnd(100);
      floor[r] += f;
      wall[r] += wl;
      bag[r] += wl != '.' || f == 'W' || f == 'H' ? '.' : b < 14 ? 'B' : b < 17 ? "^<v>"[b % 4] : '.';
    }
  }
  // Springs fed by a belt: over a wall, two toward one cell, two across each other, onto ice.
  static const char* const kLines[] = {"rS#-", "-#Sl", "rS#-#Sl", "rS--Sl", "rS#IIII", "IIII#Sl"};
  for (int k = 0; k < 3; ++k) {
    const std::string line = kLines[rnd(sizeof kLines / sizeof kLines[0])];
    const int len = static_cast<int>(line.size());
    const int r = kTop + 1 + static_cast<int>(rnd(n - 2)), c = kTop + 1 + static_cast<int>(rnd(n - 1 - len));
    for (int j = 0; j < len; ++j) {
      floor[r][c + j] = line[j] == '#' ? '-' : line[j];
      wall[r][c + j] = line[j] == '#' ? '#' : '.';
      bag[r][c + j] = line[j] == 'r' || line[j] == 'l' ? 'B' : '.';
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

// MARV3_RANDOM_ROOMS=N plays N rooms instead (thousands by hand; the suite keeps to 150).
TEST(Body, RandomRoomsWithEverythingMoving) {
  const char* count = std::getenv("MARV3_RANDOM_ROOMS");
  const uint32_t rooms = count != nullptr ? static_cast<uint32_t>(std::strtoul(count, nullptr, 10)) : 150;
  for (uint32_t room = 1; room <= rooms; ++room) {
    Lcg rnd{room * 2654435761u};
    const StageLayout layout = RandomRoom(rnd);
    const int quarters = static_cast<int>(rnd(4));
    const StageImage image = Rotated(StageImageOf(layout), quarters);
    Puzzle p(image);
    std::string script;
    for (int action = 0; action < 250; ++action) {
      const uint32_t a = rnd(20);
      script.push_back(a == 0 ? 'z' : "UDLR"[a % 4]);
      script.append(" t").append(std::to_string(rnd(a < 10 ? 4 : 30))).push_back(' ');
    }
    script = Rotated(script, quarters) + "t200";
    SCOPED_TRACE("room " + std::to_string(room) + " turned " + std::to_string(quarters) + ", script " + script);
    const std::string fault = p.RunWatched(script, true);
    std::string text;
    WriteStageText(image, text);
    ASSERT_EQ(fault, "") << text;
  }
}

}  // namespace
