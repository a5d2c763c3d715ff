// The player's body: never inside baggage or a wall at any tick, whatever moves around it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/puzzle/tests/body_watch.h"
#include "game/puzzle/tests/puzzle_fixture.h"

namespace {

constexpr int kTop = 10;  // the rooms below start at row 10, column 10

// A room drawn from row 10, column 10: '#' wall, '.' floor, 'r' 'l' 'u' 'd' belts, 'R' 'L' 'U' 'D'
// the same belts carrying baggage, 'S' spring, 'I' ice, 'B' baggage, '@' the player's start.
Puzzle Room(const std::vector<std::string>& rows) {
  StageLayout s;
  std::string floor[kTop + 8], wall[kTop + 8], bag[kTop + 8];
  for (size_t i = 0; i < rows.size(); ++i) {
    const int r = kTop + static_cast<int>(i);
    floor[r] = wall[r] = bag[r] = std::string(kTop, '.');
    for (size_t j = 0; j < rows[i].size(); ++j) {
      const char ch = rows[i][j];
      const std::string belts = "rludRLUD";
      const size_t belt = belts.find(ch);
      floor[r] += belt != std::string::npos ? belts[belt % 4] : ch == 'S' ? 'S' : ch == 'I' ? 'I' : '-';
      wall[r] += ch == '#' ? '#' : '.';
      bag[r] += (belt != std::string::npos && belt >= 4) || ch == 'B' ? 'B' : '.';
      if (ch == '@') s.row = r, s.column = kTop + static_cast<int>(j);
    }
  }
  for (int r = 0; r < kTop + 8; ++r) {
    s.floor += (r ? "/" : "") + floor[r];
    s.wall += (r ? "/" : "") + wall[r];
    s.baggage += (r ? "/" : "") + bag[r];
  }
  return Puzzle(s);
}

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

// Random rooms mixing belts, springs with throws over walls, ice, warps, holes, magnets, arrow
// baggage and one-way cells, played with random walks, waits and moves back.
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
  // Springs fed by a belt, throwing over a wall.
  for (int k = 0; k < 3; ++k) {
    const int r = kTop + 1 + static_cast<int>(rnd(n - 2)), c = kTop + 1 + static_cast<int>(rnd(n - 5));
    const bool right = rnd(2) == 0;
    const char* line = right ? "rS#-" : "-#Sl";
    for (int j = 0; j < 4; ++j) {
      floor[r][c + j] = line[j] == '#' ? '-' : line[j];
      wall[r][c + j] = line[j] == '#' ? '#' : '.';
      bag[r][c + j] = j == (right ? 0 : 3) ? 'B' : '.';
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

TEST(Body, RandomRoomsWithEverythingMoving) {
  for (uint32_t room = 1; room <= 500; ++room) {
    Lcg rnd{room * 2654435761u};
    const StageLayout layout = RandomRoom(rnd);
    Puzzle p(layout);
    std::string script;
    for (int action = 0; action < 250; ++action) {
      const uint32_t a = rnd(20);
      script.push_back(a == 0 ? 'z' : "UDLR"[a % 4]);
      script.append(" t").append(std::to_string(rnd(a < 10 ? 4 : 30))).push_back(' ');
    }
    SCOPED_TRACE("room " + std::to_string(room) + ", script " + script);
    const std::string fault = p.RunWatched(script);
    ASSERT_EQ(fault, "") << StageTextOf(layout);
  }
}

}  // namespace
