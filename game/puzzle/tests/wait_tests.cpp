// Every wait ends and nothing jumps: stages where a crate, a belt, a spring or the player waited
// for good, where a crate jumped, flew under the floor or through the player, each played in all
// eight orientations, checked after every tick (RunWatch) and for the baggage it keeps.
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
  int crates;                 // baggage left in the end (lost into the void is gone)
  std::vector<Spot> resting;  // cells that hold baggage at rest in the end
};

const WaitCase kCases[] = {
    {"two throws toward one landing cell, one of them pushed onto its spring",
     {"##########", "#@BS#.#SL#", "##########"}, "t", " R t2000", 0, 40, 4, 2, {{1, 5}}},
    {"a belt's crate and a throw toward the belt's destination",
     {"#######", "#.@...#", "#.B...#", "#.r.SL#", "#######"}, "t", " D t80", 0, 30, 1, 2, {}},
    {"three throws over walls toward one cell",
     {"#########", "#...D...#", "#...S...#", "#...#...#", "#RS#.#SL#", "#......@#", "#########"}, "t", "", 0, 0, 1, 3, {{4, 4}}},
    {"three throws toward one free cell", {"#########", "#...D...#", "#...S...#", "#.......#", "#RS...SL#", "#......@#", "#########"},
     "t", "", 0, 0, 1, 3, {{4, 4}}},
    {"a throw toward a magnet over a wall, after a push elsewhere",
     {"#########", "#.M#SLL.#", "#.......#", "#......@#", "#......B#", "#.......#", "#########"}, "t", " D t100", 30, 60, 1, 3,
     {}},
    {"a spring beside a player walled in on its first cell", {"#####", "#RS@#", "#####"}, "t", "", 100, 100, 1, 1, {{1, 2}}},
    {"a spring fed by two belts beside a player in a dead end", {"######", "#RRS@#", "######"}, "t", "", 60, 60, 1, 2,
     {{1, 2}, {1, 3}}},
    {"following a sliding crate", {"##########", "#@BIII...#", "##########"}, "R t", " R t21 R t38 R t60", 1, 25, 1, 1, {{1, 6}}},
    {"following a crate sliding past a magnet", {"########", "#@BII..#", "#...M..#", "########"}, "R t", " R t20 R t20 R t40",
     17, 23, 1, 1, {}},
    {"walking at a crate sinking into the void", {"#######", "#@B.V.#", "#######"}, "R t20 R t", " R t60", 0, 40, 2, 0, {}},
    {"walking at a crate sinking into a hole", {"#######", "#@B.O.#", "#######"}, "R t20 R t", " R t60", 0, 25, 1, 0, {}},
    {"a second crate pushed into the void where one sank", {"#########", "#@B.V.B.#", "#.......#", "#########"},
     "R t20 R t", " D t20 R t20 R t20 R t20 R t20 U t20 L t20 L t20 t200", 180, 200, 20, 0, {}},
    {"a throw passing over the player's walk", {"#########", "#RS#....#", "#.......#", "#....@..#", "#########"}, "t",
     " U t20 U t20 L t20 D t20", 0, 80, 2, 1, {}},
    {"a push onto a spring while a throw is on its way", {"#########", "#RS#.#..#", "#...B...#", "#...@...#", "#########"}, "t",
     " U t20 U t60", 0, 60, 3, 2, {}},
};

std::string Script(const WaitCase& k, int wait) { return k.before + std::to_string(wait) + k.after + " t300"; }

// Where the crates rest, as room cells of the stage before it was oriented.
std::string Crates(Puzzle& p, int orientation) {
  std::string out;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c)
      for (int i = 0; i < 2; ++i) {
        if ((i == 0 ? p.Bag(r, c) : p.Block1(r, c) - FLYING_BAGGAGE) <= 0) continue;
        // Find the room cell that lands here.
        for (int rr = 0; rr < kGridSize; ++rr)
          for (int cc = 0; cc < kGridSize; ++cc) {
            int tr = rr, tc = cc;
            Oriented(orientation, tr, tc);
            if (tr == r && tc == c)
              out += std::string(i == 0 ? " " : " air") + "(" + std::to_string(rr - kRoomTop) + ", " + std::to_string(cc - kRoomTop) + ")";
          }
      }
  return out;
}

// Ends as the stage means to: the baggage kept, and resting where it belongs.
std::string EndFault(Puzzle& p, const WaitCase& k, int orientation) {
  for (const Spot& spot : k.resting) {
    int r = kRoomTop + spot.r, c = kRoomTop + spot.c;
    Oriented(orientation, r, c);
    if (p.Bag(r, c) <= 0)
      return "no crate rests at room cell (" + std::to_string(spot.r) + ", " + std::to_string(spot.c) + "); crates at" + Crates(p, orientation);
  }
  if (p.BaggageCount() != k.crates) return "baggage lost or made; crates at" + Crates(p, orientation);
  return "";
}

TEST(Waits, EveryWaitEndsInEveryOrientation) {
  for (const WaitCase& k : kCases) {
    const StageImage image = StageImageOf(RoomLayout(k.rows));
    for (int o = 0; o < kOrientations; ++o) {
      std::string fault;
      for (int wait = k.from; wait <= k.to && fault.empty(); wait += k.step) {
        const std::string script = Oriented(Script(k, wait), o);
        Puzzle p(Oriented(image, o));
        fault = p.RunWatched(script, true);
        if (fault.empty()) fault = EndFault(p, k, o);
        if (!fault.empty()) fault = script + ": " + fault;
      }
      EXPECT_EQ(fault, "") << k.what << ", orientation " << o;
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
