// The player's moves: the cell inside a move, refusals, pushes, breaking floors, falls, warps.
#include <gtest/gtest.h>

#include <cmath>

#include "game/puzzle/tests/puzzle_fixture.h"

namespace {

std::string Line(int row, const std::string& cells) { return std::string(row, '/') + cells; }

// A floor along row 5 from column 0 to 59.
StageLayout Corridor(int column) {
  StageLayout s;
  s.row = 5;
  s.column = column;
  s.floor = Line(5, std::string(60, '-'));
  return s;
}

TEST(PlayerMove, WalkEndsOnTheNextCellAndCountsAStep) {
  Puzzle p(Corridor(10));
  EXPECT_EQ(p.host.playerZ, 120.0f);
  p.Run("R t19");
  EXPECT_EQ(p.g->stepCount, 0);
  EXPECT_EQ(p.g->moveTicksZ, 1);
  p.Run("t1");
  EXPECT_EQ(p.host.playerZ, 132.0f);
  EXPECT_EQ(p.host.playerX, 60.0f);
  EXPECT_EQ(p.g->playerColumn, 11);
  EXPECT_EQ(p.g->stepCount, 1);
  EXPECT_EQ(p.g->moveVelocityZ, 0.0);
  EXPECT_EQ(p.g->walkFrame, 20);
  EXPECT_EQ(p.g->undoCount, 1);

  // A new move needs the last one to have ended.
  p.Run("D D t1");
  EXPECT_EQ(p.refusedStarts, 1);
}

TEST(PlayerMove, CellChangesPartWayThroughAMove) {
  // {start column, walk, first tick after which playerColumn differs}
  const struct {
    int column;
    const char* walk;
    int tick;
  } cases[] = {{0, "R", 20}, {10, "R", 18}, {30, "R", 12}, {58, "R", 4}, {1, "L", 2},
               {5, "L", 3},  {10, "L", 4},  {30, "L", 10}, {59, "L", 19}};
  for (const auto& k : cases) {
    Puzzle p(Corridor(k.column));
    p.Run(k.walk);
    int changed = 0;
    for (int tick = 1; tick <= 20; ++tick) {
      p.Run("t1");
      if (changed == 0 && p.g->playerColumn != k.column) changed = tick;
    }
    const int step = k.walk[0] == 'R' ? 1 : -1;
    EXPECT_EQ(changed, k.tick) << k.column << k.walk;
    EXPECT_EQ(p.g->playerColumn, k.column + step) << k.column << k.walk;
    EXPECT_EQ(p.host.playerZ, (k.column + step) * 12.0f) << k.column << k.walk;
  }
}

TEST(PlayerMove, PlayerCellUsesSinglePrecision) {
  EXPECT_EQ(PlayerCellIndex(120.0f), 10);
  EXPECT_EQ(PlayerCellIndex(118.23f), 10);  // 1.015 x 118.23 = 120.0035
  EXPECT_EQ(PlayerCellIndex(118.2f), 9);
  EXPECT_EQ(PlayerCellIndex(-12.0f), -1);
  EXPECT_EQ(kWalkSpeed, 0.6004999876022339);
}

// Rows 1 to 3 of a 7-column room; the player stands at (2, 1) and walks right.
struct RoomCase {
  const char* name;
  const char* floor;    // rows 1 to 3
  const char* wall;
  const char* baggage;
  int playerColumn;     // after the walk
  int bagRow, bagColumn;  // where the baggage is afterwards (-1: none)
};

Puzzle RoomPuzzle(const RoomCase& k) {
  StageLayout s;
  s.row = 2;
  s.column = 1;
  s.floor = std::string("/") + k.floor;
  s.wall = std::string("/") + k.wall;
  s.baggage = std::string("/") + k.baggage;
  return Puzzle(s);
}

TEST(PlayerMove, WhatTheTargetCellRefuses) {
  const RoomCase cases[] = {
      {"plain", "-------/-------/-------", "", "", 2, -1, -1},
      {"wall", "-------/-------/-------", "/..#", "", 1, -1, -1},
      {"magnet", "-------/-------/-------", "/..M", "", 1, -1, -1},
      {"passable wall", "-------/-------/-------", "/..P", "", 2, -1, -1},
      {"hole", "-------/--H----/-------", "", "", 1, -1, -1},
      {"empty belt", "-------/--r----/-------", "", "", 2, -1, -1},
      {"belt with baggage", "-------/--r----/-------", "/...#", "/..B", 1, 2, 2},
      {"one-way up", "-------/--^----/-------", "", "", 2, -1, -1},
      {"one-way left", "-------/--<----/-------", "", "", 1, -1, -1},
      {"one-way down", "-------/--v----/-------", "", "", 2, -1, -1},
      {"one-way right", "-------/-->----/-------", "", "", 2, -1, -1},
  };
  for (const RoomCase& k : cases) {
    Puzzle p = RoomPuzzle(k);
    p.Run("R t20");
    EXPECT_EQ(p.g->playerColumn, k.playerColumn) << k.name;
    EXPECT_EQ(p.host.playerZ, k.playerColumn * 12.0f) << k.name;
    EXPECT_EQ(p.g->stepCount, k.playerColumn - 1) << k.name;
    EXPECT_EQ(p.g->undoCount, k.playerColumn - 1) << k.name;
    if (k.bagRow >= 0) {
      EXPECT_EQ(p.Bag(k.bagRow, k.bagColumn), BAGGAGE_PLAIN) << k.name;
    }
  }
  // One-way cells refuse only the move against their arrow.
  const struct {
    char cell;
    const char* walk;
    bool enters;
  } oneWay[] = {{'^', "D", false}, {'^', "U", true}, {'v', "U", false}, {'v', "D", true},
                {'>', "L", false}, {'<', "L", true}};
  for (const auto& k : oneWay) {
    StageLayout s;
    s.row = 2, s.column = 2;
    s.floor = std::string("-----/-----/--") + k.cell + "--/-----/-----";
    s.row = k.walk[0] == 'D' ? 1 : k.walk[0] == 'U' ? 3 : 2;
    s.column = k.walk[0] == 'L' ? 3 : 2;
    Puzzle p(s);
    p.Run(std::string(k.walk) + " t20");
    EXPECT_EQ(p.g->stepCount, k.enters ? 1 : 0) << k.cell << k.walk;
  }
}

TEST(PlayerMove, Pushes) {
  const RoomCase cases[] = {
      {"plain", "-------/-------/-------", "", "/..B", 2, 2, 3},
      {"plain against a wall", "-------/-------/-------", "/...#", "/..B", 1, 2, 2},
      {"plain against a passable wall", "-------/-------/-------", "/...P", "/..B", 1, 2, 2},
      {"plain against baggage", "-------/-------/-------", "", "/..BB", 1, 2, 2},
      {"plain into a hole", "-------/---H---/-------", "", "/..B", 2, -1, -1},
      {"arrow along the move", "-------/-------/-------", "", "/..>", 2, 2, 3},
      {"arrow against the move", "-------/-------/-------", "", "/..<", 1, 2, 2},
      {"arrow up, across", "-------/-------/-------", "..#/...#", "/..^", 2, 1, 3},
      {"arrow down, across", "-------/-------/-------", "", "/..v", 2, 3, 3},
      {"arrow across, blocked", "-------/-------/-------", "...#", "/..^", 1, 2, 2},
  };
  for (const RoomCase& k : cases) {
    Puzzle p = RoomPuzzle(k);
    p.Run("R t20");
    EXPECT_EQ(p.g->playerColumn, k.playerColumn) << k.name;
    EXPECT_EQ(p.g->stepCount, k.playerColumn - 1) << k.name;
    if (k.bagRow >= 0) {
      EXPECT_GT(p.Bag(k.bagRow, k.bagColumn), 0) << k.name;
    }
    EXPECT_EQ(p.BaggageCount(), std::string(k.baggage).find("BB") == std::string::npos ? 1 : 2) << k.name;
  }
}

TEST(PlayerMove, PushMovesTheBaggageOverTwentyTicks) {
  Puzzle p(RoomPuzzle({"", "-------/-------/-------", "", "/..^", 0, 0, 0}));
  p.Run("R t1");
  // Pushed from the side, the arrow moves 0.6 a tick on both axes.
  EXPECT_EQ(p.Anim(2, 2).velocityZ, 0.6f);
  EXPECT_EQ(p.Anim(2, 2).velocityX, -0.6f);
  EXPECT_EQ(p.g->stage.bagMoveTicks[2 * 60 + 2], 19);
  EXPECT_EQ(p.g->lastPushVelocityZ, static_cast<float>(kWalkSpeed));
  EXPECT_EQ(p.g->lastPushVelocityX, -0.6f);
  p.Run("t18");
  EXPECT_EQ(p.Bag(2, 2), BAGGAGE_ARROW_UP);
  p.Run("t1");
  EXPECT_EQ(p.Bag(2, 2), 0);
  EXPECT_EQ(p.Bag(1, 3), BAGGAGE_ARROW_UP);
  EXPECT_EQ(p.Anim(2, 2).offsetZ, 0.0f);
  // The carry of the arrival cell is the push velocity; a push to the right with an arrow
  // pointing right records the unclamped sum.
  EXPECT_EQ(p.g->carryVelocityZ[1 * 60 + 3], 0.6f);
  Puzzle q(RoomPuzzle({"", "-------/-------/-------", "", "/..>", 0, 0, 0}));
  q.Run("R t1");
  EXPECT_EQ(q.g->lastPushVelocityZ, static_cast<float>(0.6f + kWalkSpeed));
  EXPECT_EQ(q.Anim(2, 2).velocityZ, 0.6f);
}

TEST(PlayerMove, BreakingFloorsAndFalling) {
  // A cracked floor becomes a hole with a pit around it when a move starts on it.
  StageLayout s;
  s.row = 1, s.column = 1;
  s.floor = "---/-C-/---";
  Puzzle p(s);
  p.Run("R t1");
  EXPECT_EQ(p.Floor(1, 1), FLOOR_HOLE);
  EXPECT_EQ(p.g->stage.image.ground[0][0], GROUND_PIT);
  EXPECT_EQ(p.g->stage.image.ground[2][2], GROUND_PIT);
  EXPECT_EQ(p.SoundTicks(3), std::vector<int64_t>{1});

  // A refused move on a crumbling floor still breaks it: the player falls in the same tick.
  s.floor = "---/-X-/---";
  s.wall = "/..#";
  Puzzle q(s);
  q.Run("R t1");
  EXPECT_EQ(q.Floor(1, 1), FLOOR_NONE);
  EXPECT_EQ(q.g->stage.playerHeight(), -0.6f);
  EXPECT_FALSE(MayStartMove(*q.g));
  q.Run("R t1");
  EXPECT_EQ(q.refusedStarts, 1);
  EXPECT_EQ(q.g->stage.playerHeight(), -1.2f);

  // Walking off the floor: the fall starts when the move ends.
  Puzzle r(Corridor(59));
  r.g->stage.image.floor[5][58] = FLOOR_NONE;
  r.Run("L t19");
  EXPECT_EQ(r.g->stage.playerHeight(), 0.0f);
  r.Run("t1");
  EXPECT_EQ(r.g->stage.playerHeight(), -0.6f);
  EXPECT_EQ(r.g->stepCount, 1);
}

TEST(PlayerMove, WarpSendsThePlayerBackAndEmptiesTheHistory) {
  StageLayout s = Corridor(8);
  s.floor = Line(5, "----------W-");
  Puzzle p(s);
  p.Run("R t20 R t18");
  EXPECT_TRUE(p.SoundTicks(11).empty());
  EXPECT_EQ(p.g->undoCount, 2);
  p.Run("t1");  // from column 9 the cell changes after the 18th tick of the move
  EXPECT_EQ(p.SoundTicks(11), std::vector<int64_t>{39});
  EXPECT_EQ(p.host.playerZ, 96.0f);
  EXPECT_EQ(p.g->undoCount, 0);
  EXPECT_EQ(p.g->stepCount, 1);
  EXPECT_EQ(p.g->moveTicksZ, 0);
  p.Run("z t1");
  EXPECT_EQ(p.host.playerZ, 96.0f);
}

TEST(PlayerMove, WarpWaitsWhileTheStartCellIsTaken) {
  // Start (5, 5), warp (5, 6) with baggage on it. The player comes round by row 6 and pushes the
  // baggage off the warp onto the start cell, stepping onto the warp as it goes.
  StageLayout s = Corridor(5);
  s.floor = Line(5, "------W-/--------");
  s.baggage = Line(5, "......B");
  Puzzle p(s);
  EXPECT_EQ(p.RunWatched("D t20 R t20 R t20 U t20 L t60"), "");
  EXPECT_TRUE(p.SoundTicks(SE_WARP).empty());
  EXPECT_EQ(p.Bag(5, 5), BAGGAGE_PLAIN);
  EXPECT_EQ(p.g->playerColumn, 6);
  EXPECT_EQ(p.g->undoCount, 5);
  // Off the warp and on again: still taken.
  EXPECT_EQ(p.RunWatched("R t20 L t40"), "");
  EXPECT_TRUE(p.SoundTicks(SE_WARP).empty());
  EXPECT_EQ(p.g->playerColumn, 6);
}

TEST(PlayerMove, BorderCellsCountAsWalls) {
  // Along row 0: the push moves the baggage, and nothing walks off the grid.
  StageLayout s;
  s.row = 0, s.column = 56;
  s.floor = std::string(60, '-') + "/" + std::string(60, '-');
  s.baggage = std::string(57, '.') + "B";
  Puzzle p(s);
  p.Run("R t20 R t20");
  EXPECT_EQ(p.Bag(0, 59), BAGGAGE_PLAIN);
  EXPECT_EQ(p.g->stepCount, 2);
  p.Run("R t20 U t20");  // the baggage would leave the grid; the player would
  EXPECT_EQ(p.g->stepCount, 2);
  p.Run("D t20 R t20 U t20 R t20");
  EXPECT_EQ(p.g->stepCount, 4);
  EXPECT_EQ(p.host.playerZ, 59 * 12.0f);
  EXPECT_EQ(p.host.playerX, 12.0f);
  EXPECT_EQ(p.Bag(0, 59), BAGGAGE_PLAIN);
  EXPECT_EQ(p.refusedStarts, 0);

  // No start cell: the player stands outside the grid and falls.
  s.row = s.column = 0;
  Puzzle q(s);
  q.g->stage.image.startRow = q.g->stage.image.startColumn = NO_START;
  LoadStage(*q.g, q.host, q.g->stage.image);
  q.Run("R t3");
  EXPECT_EQ(q.host.playerX, -12.0f);
  EXPECT_LT(q.g->stage.playerHeight(), 0.0f);
}

TEST(PlayerMove, WalkDirectionFromTheCursor) {
  const double pi = M_PI;
  EXPECT_EQ(WalkFromAngle(PointerWalkAngle(1000, 450, 1600, 900, 0.0f)).direction, WalkDirection::Left);
  EXPECT_EQ(WalkFromAngle(PointerWalkAngle(1000, 450, 1600, 900, 0.0f)).facing, 180);
  EXPECT_EQ(WalkFromAngle(PointerWalkAngle(800, 100, 1600, 900, 0.0f)).direction, WalkDirection::Down);
  EXPECT_EQ(WalkFromAngle(pi / 4).direction, WalkDirection::Down);
  EXPECT_EQ(WalkFromAngle(-pi / 4).direction, WalkDirection::Left);
  EXPECT_EQ(WalkFromAngle(-pi / 2).facing, -90);
  EXPECT_EQ(WalkFromAngle(pi).direction, WalkDirection::Right);
  EXPECT_EQ(WalkFromAngle(2 * pi + 0.1).direction, WalkDirection::Left);  // wrapped
  EXPECT_EQ(WalkFromAngle(INFINITY).direction, WalkDirection::Left);

  auto g = std::make_unique<GameState>();
  StartMove(*g, WalkDirection::Up);
  EXPECT_EQ(g->moveVelocityX, -kWalkSpeed);
  EXPECT_EQ(g->moveTicksX, 20);
  EXPECT_FALSE(MayStartMove(*g));
}

}  // namespace
