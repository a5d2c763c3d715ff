// Every wait ends: stages where a crate, a belt, a spring or the player waited for good, each
// played in all four rotations, checked for the player's body after every tick and for waits
// that never end.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "game/puzzle/tests/body_watch.h"
#include "game/puzzle/tests/puzzle_fixture.h"

namespace {

struct Spot {
  int r, c;  // in the room as drawn, counted from its top left corner
};

struct WaitCase {
  const char* what;
  std::vector<std::string> rows;
  std::string before, after;  // the script is before + wait + after, then t300
  int from, to, step;         // the waits tried
  int crateCount;             // crates, all resting on the ground at the end
  std::vector<Spot> crates;   // cells among them that must hold one
  Spot player;                // where the player stands at the end
};

const WaitCase kCases[] = {
    {"a crate sliding on under a throw goes on, and holds the cell it slides into",
     {"#########", "#..D....#", "#..d....#", "#..d....#", "#..S....#", "#..#....#", "#.III#SL#", "#.@.....#", "#########"},
     "t", " U t20", 95, 125, 1, 2,
     {{7, 3}},
     {-1, -1}},
    {"two springs throw over walls toward one cell", {"#########", "#RS#.#SL#", "#.......#", "#...@...#", "#########"},
     "t", "", 0, 0, 1, 2, {{1, 4}}, {3, 4}},
    {"a throw about to land while a second one reaches its top beside it",
     {"#######", "#.....#", "#RS#..#", "#..#..#", "#..S..#", "#..B..#", "#..@..#", "#######"}, "t", " U t20", 0, 40, 1, 2,
     {{2, 4}, {1, 3}},
     {5, 3}},
    {"a spring beside a player who stands off its path, after a push across it",
     {"#########", "#RrrS...#", "#....@..#", "#....B..#", "#.......#", "#########"}, "D t20 U t20 t", "", 0, 0, 1, 2,
     {{1, 6}, {4, 5}},
     {2, 5}},
    {"a spring beside a player who stands off its path", {"#########", "#RrrS...#", "#....@..#", "#########"}, "t", "",
     0, 0, 1, 1,
     {{1, 6}},
     {2, 5}},
    {"a player in a dead end past a belt-fed spring", {"#####", "#RS@#", "#####"}, "t", " L t20", 40, 100, 20, 1,
     {{1, 3}},
     {1, 2}},
};

// Cell (r, c) of the room drawn from kRoomTop, after `quarters` clockwise quarter turns of the grid.
void Turned(int quarters, int& r, int& c) {
  for (int i = 0; i < quarters; ++i) {
    const int t = r;
    r = c;
    c = kGridSize - 1 - t;
  }
}

std::string Script(const WaitCase& k, int wait) { return k.before + std::to_string(wait) + k.after + " t300"; }

// Where the crates rest, as room cells of the unturned room.
std::string Crates(Puzzle& p, int quarters) {
  std::string out;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      if (p.Bag(r, c) <= 0) continue;
      int rr = r, cc = c;
      Turned((4 - quarters) % 4, rr, cc);
      out += " (" + std::to_string(rr - kRoomTop) + ", " + std::to_string(cc - kRoomTop) + ")";
    }
  return out;
}

// Ends as the stage means to: the crates resting on the ground where they belong, the player too.
std::string EndFault(Puzzle& p, const WaitCase& k, int quarters) {
  for (const Spot& spot : k.crates) {
    int r = kRoomTop + spot.r, c = kRoomTop + spot.c;
    Turned(quarters, r, c);
    if (p.Bag(r, c) <= 0)
      return "no crate rests at room cell (" + std::to_string(spot.r) + ", " + std::to_string(spot.c) + "); crates at" + Crates(p, quarters);
  }
  int resting = 0;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) resting += p.Bag(r, c) > 0 && p.Wall(r, c) == WALL_NONE;
  if (resting != k.crateCount || p.BaggageCount() != k.crateCount) return "crates in the air or lost; crates at" + Crates(p, quarters);
  if (k.player.r >= 0) {
    int r = kRoomTop + k.player.r, c = kRoomTop + k.player.c;
    Turned(quarters, r, c);
    if (p.host.playerX != CellPosition(r) || p.host.playerZ != CellPosition(c)) return "the player is not where it should be";
  }
  return "";
}

TEST(Waits, EveryWaitEndsInEveryRotation) {
  for (const WaitCase& k : kCases) {
    const StageImage image = StageImageOf(RoomLayout(k.rows));
    for (int quarters = 0; quarters < 4; ++quarters) {
      std::string fault;
      for (int wait = k.from; wait <= k.to && fault.empty(); wait += k.step) {
        const std::string script = Rotated(Script(k, wait), quarters);
        Puzzle p(Rotated(image, quarters));
        fault = p.RunWatched(script, true);
        if (fault.empty()) fault = EndFault(p, k, quarters);
        if (!fault.empty()) fault = script + ": " + fault;
      }
      EXPECT_EQ(fault, "") << k.what << ", turned " << quarters << " quarters";
    }
  }
}

// What a stage does never depends on an earlier attempt or stage: the same script gives the same
// end after a stage whose player pushed crates every way.
TEST(Waits, NothingIsKeptFromAnEarlierStage) {
  for (const WaitCase& k : kCases) {
    const StageImage image = StageImageOf(RoomLayout(k.rows));
    const std::string script = Script(k, k.from);
    Puzzle fresh(image);
    fresh.Run(script);
    for (const char* push : {"D t20", "U t20", "R t20", "L t20"}) {
      Puzzle used(RoomLayout({"#######", "#.....#", "#..B..#", "#.B@B.#", "#..B..#", "#.....#", "#######"}));
      used.Run(push);
      LoadStage(*used.g, used.host, image);
      used.Run(script);
      EXPECT_EQ(std::memcmp(&used.g->stage.image, &fresh.g->stage.image, sizeof image), 0) << k.what << " after " << push;
      EXPECT_EQ(used.host.playerX, fresh.host.playerX) << k.what << " after " << push;
      EXPECT_EQ(used.host.playerZ, fresh.host.playerZ) << k.what << " after " << push;
    }
  }
}

}  // namespace
