// Objects in motion: ice, belts, belt reversal, holes, sinking, magnets, turning arrows.
#include <gtest/gtest.h>

#include "game/puzzle/tests/puzzle_fixture.h"

namespace {

// A room whose rows 0 to 4 are given; the player starts at (2, column).
Puzzle Row2(int column, const std::string& floor2, const std::string& wall2 = "", const std::string& bag2 = "") {
  StageLayout s;
  s.row = 2;
  s.column = column;
  const std::string plain(floor2.size(), '-');
  s.floor = plain + "/" + plain + "/" + floor2 + "/" + plain + "/" + plain;
  s.wall = "//" + wall2;
  s.baggage = "//" + bag2;
  return Puzzle(s);
}

TEST(Motion, IceSlidesInBothPassDirections) {
  // To the right the next cell comes later in the column pass: each slide step starts at once.
  Puzzle right = Row2(1, "---II---", "......#", "..B");
  right.Run("R t19");
  EXPECT_EQ(right.Bag(2, 2), BAGGAGE_PLAIN);
  right.Run("t1");
  EXPECT_EQ(right.Bag(2, 3), BAGGAGE_PLAIN);
  right.Run("t18");
  EXPECT_EQ(right.Bag(2, 3), BAGGAGE_PLAIN);
  right.Run("t1");  // tick 39
  EXPECT_EQ(right.Bag(2, 4), BAGGAGE_PLAIN);
  right.Run("t19");  // tick 58
  EXPECT_EQ(right.Bag(2, 5), BAGGAGE_PLAIN);
  right.Run("t30");
  EXPECT_EQ(right.Bag(2, 5), BAGGAGE_PLAIN);
  EXPECT_EQ(right.SoundTicks(SE_SLIDE), std::vector<int64_t>{20});
  EXPECT_EQ(right.g->carryVelocityZ[2 * 60 + 5], 0.6f);

  // To the left the next step waits for the next tick.
  Puzzle left = Row2(6, "---II---", ".#", ".....B");
  left.Run("L t20");
  EXPECT_EQ(left.Bag(2, 4), BAGGAGE_PLAIN);
  left.Run("t19");
  EXPECT_EQ(left.Bag(2, 4), BAGGAGE_PLAIN);
  left.Run("t1");  // tick 40
  EXPECT_EQ(left.Bag(2, 3), BAGGAGE_PLAIN);
  left.Run("t20");  // tick 60
  EXPECT_EQ(left.Bag(2, 2), BAGGAGE_PLAIN);
  EXPECT_EQ(left.SoundTicks(SE_SLIDE), std::vector<int64_t>{20});

  // A blocked cell beyond the ice stops the baggage on the ice.
  Puzzle blocked = Row2(1, "---I---", "....#", "..B");
  blocked.Run("R t60");
  EXPECT_EQ(blocked.Bag(2, 3), BAGGAGE_PLAIN);
  EXPECT_TRUE(blocked.SoundTicks(SE_SLIDE).empty());
}

TEST(Motion, BeltsCarryOneCellPerTwentyTicks) {
  Puzzle p = Row2(0, "-rr---");
  p.g->stage.image.baggage[2][1] = BAGGAGE_PLAIN;
  p.host.playerX = 48.0f;  // out of the way, on row 4
  p.Run("t19");
  EXPECT_EQ(p.Bag(2, 1), BAGGAGE_PLAIN);
  EXPECT_NEAR(p.Anim(2, 1).offsetZ, 11.4f, 1e-4);
  p.Run("t1");
  EXPECT_EQ(p.Bag(2, 2), BAGGAGE_PLAIN);
  EXPECT_EQ(p.Anim(2, 1).offsetZ, 0.0f);
  p.Run("t19");
  EXPECT_EQ(p.Bag(2, 2), BAGGAGE_PLAIN);
  p.Run("t1");  // tick 40
  EXPECT_EQ(p.Bag(2, 3), BAGGAGE_PLAIN);
  EXPECT_EQ(p.g->carryVelocityZ[2 * 60 + 3], 0.6f);
  p.Run("t40");
  EXPECT_EQ(p.Bag(2, 3), BAGGAGE_PLAIN);

  // A wall on the destination: the belt waits.
  Puzzle walled = Row2(0, "-r----", "..#", ".B");
  walled.host.playerX = 48.0f;
  walled.Run("t60");
  EXPECT_EQ(walled.Bag(2, 1), BAGGAGE_PLAIN);
  EXPECT_EQ(walled.g->beltMoveTicks[2 * 60 + 1], 0);
}

TEST(Motion, BeltWaitsWhileThePlayerStandsOnItsDestination) {
  // The player leaves column 9 to the left; its body is clear of the cell when the step ends.
  Puzzle p = Row2(9, "----------l---", "", "..........B");
  p.Run("t10");
  EXPECT_EQ(p.Bag(2, 10), BAGGAGE_PLAIN);
  EXPECT_EQ(p.g->beltMoveTicks[2 * 60 + 10], 0);
  p.Run("L t20");  // ticks 11 to 30: the step ends in tick 30, the belt starts in tick 31
  EXPECT_EQ(p.g->beltMoveTicks[2 * 60 + 10], 0);
  p.Run("t19");
  EXPECT_EQ(p.Bag(2, 10), BAGGAGE_PLAIN);
  p.Run("t1");
  EXPECT_EQ(p.Bag(2, 9), BAGGAGE_PLAIN);
}

TEST(Motion, BeltWaitsForAPlayerWalkingOntoItsDestination) {
  // Baggage reaches the belt at column 10 in tick 20; the player walking right from column 8 is
  // on its way into column 9, the belt's destination: the step ends there and the belt waits.
  Puzzle p = Row2(8, "----------ll--", "", "...........B");
  EXPECT_EQ(p.RunWatched("t2 R t19"), "");
  EXPECT_EQ(p.Bag(2, 10), BAGGAGE_PLAIN);
  EXPECT_EQ(p.g->beltMoveTicks[2 * 60 + 10], 0);
  EXPECT_EQ(p.RunWatched("t30"), "");
  EXPECT_EQ(p.g->stepCount, 1);
  EXPECT_EQ(p.host.playerZ, 108.0f);
  EXPECT_EQ(p.Bag(2, 10), BAGGAGE_PLAIN);
  // Stepping back lets the belt go on.
  EXPECT_EQ(p.RunWatched("L t20 t20"), "");
  EXPECT_EQ(p.Bag(2, 9), BAGGAGE_PLAIN);
}

TEST(Motion, BeltReversal) {
  StageLayout s;
  s.row = 2, s.column = 3;
  s.floor = "------/------/----R-/------/-rdlu-";
  s.baggage = "////.B";
  s.wall = "////..#";
  Puzzle p(s);
  p.Run("R t19");
  EXPECT_EQ(p.Floor(4, 1), FLOOR_BELT_RIGHT);
  p.Run("t1");
  EXPECT_EQ(p.SoundTicks(SE_BELT_REVERSAL), std::vector<int64_t>{20});
  EXPECT_EQ(p.Floor(4, 1), FLOOR_BELT_LEFT);
  EXPECT_EQ(p.Floor(4, 2), FLOOR_BELT_UP);
  EXPECT_EQ(p.Floor(4, 3), FLOOR_BELT_RIGHT);
  EXPECT_EQ(p.Floor(4, 4), FLOOR_BELT_DOWN);
  // The belt at (4, 1), which waited for the wall, now runs left.
  p.Run("t20");
  EXPECT_EQ(p.Bag(4, 0), BAGGAGE_PLAIN);
}

TEST(Motion, HolesFillAndFloorlessCellsSwallow) {
  Puzzle hole = Row2(1, "---H--", "", "..B");
  hole.Run("R t38");
  EXPECT_EQ(hole.Floor(2, 3), FLOOR_HOLE);
  EXPECT_EQ(hole.Bag(2, 3), BAGGAGE_PLAIN);
  hole.Run("t1");  // tick 39: the 20th tick of sinking
  EXPECT_EQ(hole.Floor(2, 3), FLOOR_FILLED_HOLE);
  EXPECT_EQ(hole.Bag(2, 3), 0);
  EXPECT_EQ(hole.Anim(2, 3).offsetY, 0.0f);
  hole.Run("R t20");
  EXPECT_EQ(hole.g->playerColumn, 3);

  Puzzle none = Row2(1, "---.--", "", "..B");
  none.Run("R t186");
  EXPECT_EQ(none.Bag(2, 3), BAGGAGE_PLAIN);
  none.Run("t1");  // the 167th tick of sinking
  EXPECT_EQ(none.Bag(2, 3), 0);
  EXPECT_LT(none.Anim(2, 3).offsetY, -100.0f);
}

TEST(Motion, MagnetsCaptureBaggageThatComesNextToThem) {
  StageLayout s;
  s.row = 2, s.column = 1;
  s.floor = "------/------/---G--/------";
  s.wall = "/...M/...../...M";
  s.baggage = "//..B";
  Puzzle p(s);
  p.Run("R t20");
  EXPECT_EQ(p.Bag(2, 3), BAGGAGE_PLAIN);
  p.Run("t1");
  EXPECT_EQ(p.Bag(2, 3), 0);
  EXPECT_EQ(p.Wall(2, 3), CapturedCode(BAGGAGE_PLAIN));
  EXPECT_EQ(p.SoundTicks(SE_MAGNET), std::vector<int64_t>{21});  // once, between two magnets
  EXPECT_EQ(p.g->goalFilled, 1);  // captured baggage fills its goal spot
  // Captured baggage stops the player.
  p.Run("R t20");
  EXPECT_EQ(p.g->stepCount, 1);
}

TEST(Motion, PushRefusedWhenTheMagnetTakesTheBaggageFirst) {
  // The baggage ends its move beside the magnet in tick 20; the next push starts in tick 21,
  // the tick the magnet takes it.
  StageLayout s;
  s.row = 2, s.column = 1;
  s.floor = "------/------/------/------";
  s.wall = "/...M";
  s.baggage = "//..B";
  Puzzle p(s);
  p.Run("R t20 R t20");
  EXPECT_EQ(p.Wall(2, 3), CapturedCode(BAGGAGE_PLAIN));
  EXPECT_EQ(p.g->stepCount, 1);
  EXPECT_EQ(p.host.playerZ, 24.0f);
  EXPECT_EQ(p.g->undoCount, 1);
}

TEST(Motion, ArrowsTurnEvery201Ticks) {
  Puzzle p = Row2(0, "------", "", "...^");
  const struct {
    int ticks;
    int code;
  } turns[] = {{200, 2}, {1, 3}, {201, 4}, {201, 5}, {200, 5}, {1, 2}};
  for (const auto& k : turns) {
    p.RunTicks(k.ticks);
    EXPECT_EQ(p.Bag(2, 3), k.code) << p.host.tick;
  }
  // Captured arrows turn too; the counter restarts with every move end.
  Puzzle q = Row2(0, "------", "....M", "...<");
  q.Run("t200");
  EXPECT_EQ(q.Wall(2, 3), CapturedCode(BAGGAGE_ARROW_LEFT));
  q.Run("t1");
  EXPECT_EQ(q.Wall(2, 3), CapturedCode(BAGGAGE_ARROW_DOWN));
}

TEST(Motion, APushIntoACellABeltIsFillingIsRefused) {
  // The belt starts (2, 1) toward (2, 2) in the tick the push down toward (2, 2) would start.
  StageLayout s;
  s.row = 0, s.column = 2;
  s.floor = "-----/-----/-r---/-----";
  s.baggage = "/..B/.B";
  Puzzle p(s);
  EXPECT_EQ(p.RunWatched("D t20"), "");
  EXPECT_EQ(p.Bag(1, 2), BAGGAGE_PLAIN);
  EXPECT_EQ(p.Bag(2, 2), BAGGAGE_PLAIN);
  EXPECT_EQ(p.g->playerRow, 0);
  EXPECT_EQ(p.g->stepCount, 0);
  p.Run("t40");
  EXPECT_EQ(p.BaggageCount(), 2);
}

// The baggage rides two belts toward the cell E at the middle of a 9 x 9 room; the player steps
// into E from beyond the belts' end or from either side, at every tick of the ride. The player
// gets E only while no baggage is on its way there, and the belt waits while the player stands on
// E or walks into it.
TEST(Motion, BeltsNeverDeliverOntoThePlayer) {
  struct Direction {
    int dr, dc;
    char belt;
  };
  const Direction dirs[] = {{-1, 0, 'u'}, {1, 0, 'd'}, {0, -1, 'l'}, {0, 1, 'r'}};
  const char* walkOf = "UDLR";
  for (const Direction& d : dirs)
    for (int side = 0; side < 3; ++side)
      for (int wait = 0; wait < 40; ++wait) {  // the baggage rests on E from tick 40
        std::string floor[9], bag[9];
        for (int r = 0; r < 9; ++r) floor[r] = "---------", bag[r] = ".........";
        floor[4 - 2 * d.dr][4 - 2 * d.dc] = floor[4 - d.dr][4 - d.dc] = d.belt;
        bag[4 - 2 * d.dr][4 - 2 * d.dc] = 'B';
        // From beyond the end, or from one side or the other.
        const int pr = side == 0 ? d.dr : side == 1 ? d.dc : -d.dc;
        const int pc = side == 0 ? d.dc : side == 1 ? d.dr : -d.dr;
        const char walk = walkOf[pr > 0 ? 0 : pr < 0 ? 1 : pc > 0 ? 2 : 3];
        StageLayout s;
        s.row = 4 + pr, s.column = 4 + pc;
        for (int r = 0; r < 9; ++r) {
          s.floor += (r ? "/" : "") + floor[r];
          s.baggage += (r ? "/" : "") + bag[r];
        }
        Puzzle p(s);
        const std::string script = "t" + std::to_string(wait) + " " + walk + " t80";
        SCOPED_TRACE(std::string("belt ") + d.belt + ", " + script);
        EXPECT_EQ(p.RunWatched(script), "");
        EXPECT_EQ(p.BaggageCount(), 1);
        // Either the player stands on E and the baggage waits on the last belt, or the baggage
        // came to E first and the player stayed where it was.
        const bool playerOnE = p.g->playerRow == 4 && p.g->playerColumn == 4;
        EXPECT_EQ(p.Bag(4, 4), playerOnE ? 0 : BAGGAGE_PLAIN);
        EXPECT_EQ(p.Bag(4 - d.dr, 4 - d.dc), playerOnE ? BAGGAGE_PLAIN : 0);
        if (!playerOnE) {
          EXPECT_EQ(p.g->stepCount, 0);
        }
        // Stepping back off E lets the belt deliver.
        if (playerOnE) {
          const char away = walkOf[pr > 0 ? 1 : pr < 0 ? 0 : pc > 0 ? 3 : 2];
          EXPECT_EQ(p.RunWatched(std::string(1, away) + " t60"), "");
          EXPECT_EQ(p.Bag(4, 4), BAGGAGE_PLAIN);
        }
      }
}

TEST(Motion, APushTowardACellABeltIsFillingLeavesThePlayerWhereItStood) {
  // A belt carries (9, 10) down onto (10, 10), started one tick before the push of (10, 9) would.
  StageLayout s;
  s.world = WORLD_SCRAP;
  s.row = 10, s.column = 8;
  const std::string room = "     ----------";
  for (int r = 0; r < 15; ++r) {
    s.floor += r < 5 ? "" : r == 9 ? "     -----d----" : room;
    s.baggage += r == 9 ? "..........B" : r == 10 ? ".........B" : "";
    s.floor += "/";
    s.baggage += "/";
  }
  Puzzle p(s);
  p.Run("t1 R t20 t2");
  EXPECT_EQ(p.Bag(10, 9), BAGGAGE_PLAIN);
  EXPECT_EQ(p.Bag(10, 10), BAGGAGE_PLAIN);
  EXPECT_EQ(p.g->playerRow, 10);
  EXPECT_EQ(p.g->playerColumn, 8);
  EXPECT_EQ(p.host.PlayerZ(), 96.0f);
  EXPECT_EQ(p.g->stepCount, 0);
  EXPECT_EQ(p.BaggageCount(), 2);
  // Pushing again is refused: (10, 10) holds the belt's baggage now.
  p.Run("R t20");
  EXPECT_EQ(p.g->playerColumn, 8);
  EXPECT_EQ(p.g->stepCount, 0);
}

TEST(Motion, FloorModelsTurn) {
  Puzzle p = Row2(0, "-udrlWR");
  p.Run("t360");
  EXPECT_EQ(p.Anim(2, 1).floorAngleZ, 0.0f);
  EXPECT_EQ(p.Anim(2, 2).floorAngleZ, 0.0f);
  EXPECT_EQ(p.Anim(2, 3).floorAngleX, 0.0f);
  p.Run("t1");
  EXPECT_EQ(p.Anim(2, 1).floorAngleZ, 1.0f);
  EXPECT_EQ(p.Anim(2, 2).floorAngleZ, 359.0f);
  EXPECT_EQ(p.Anim(2, 3).floorAngleX, 1.0f);
  EXPECT_EQ(p.Anim(2, 4).floorAngleX, 359.0f);
  // Warp: y + 2, x - 3, z + 4 a tick; belt reversal: y + 4, x - 2, z + 3.
  EXPECT_EQ(p.Anim(2, 5).floorAngleY, static_cast<float>(361 * 2 % 360));
  EXPECT_EQ(p.Anim(2, 5).floorAngleX, static_cast<float>((3600 - 361 * 3) % 360));
  EXPECT_EQ(p.Anim(2, 6).floorAngleZ, static_cast<float>(361 * 3 % 360));
}

}  // namespace
