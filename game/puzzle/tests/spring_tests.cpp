// Springs and goal spots.
#include <gtest/gtest.h>

#include "game/puzzle/tests/puzzle_fixture.h"

namespace {

// A 9 x 9 room with a spring at (4, 4); `line` lists what lies along the throw, from the cell
// before the spring's feeder to the far end, as (offset from the spring, floor, wall, baggage).
struct Along {
  int at;
  char floor, wall, bag;
};

enum class Throw { Right, Left, Up, Down };

Puzzle SpringRoom(Throw dir, std::initializer_list<Along> line, int playerAt = -2) {
  std::string floor[9], wall[9], bag[9];
  for (int r = 0; r < 9; ++r) floor[r] = "---------", wall[r] = bag[r] = ".........";
  auto cell = [&](int at, int& r, int& c) {
    r = dir == Throw::Up ? 4 - at : dir == Throw::Down ? 4 + at : 4;
    c = dir == Throw::Left ? 4 - at : dir == Throw::Right ? 4 + at : 4;
  };
  int r, c;
  cell(0, r, c);
  floor[r][c] = 'S';
  for (const Along& a : line) {
    cell(a.at, r, c);
    floor[r][c] = a.floor, wall[r][c] = a.wall, bag[r][c] = a.bag;
  }
  StageLayout s;
  cell(playerAt, s.row, s.column);
  for (int i = 0; i < 9; ++i) {
    s.floor += (i ? "/" : "") + floor[i];
    s.wall += (i ? "/" : "") + wall[i];
    s.baggage += (i ? "/" : "") + bag[i];
  }
  return Puzzle(s);
}

const char* Walk(Throw dir) { return dir == Throw::Right ? "R" : dir == Throw::Left ? "L" : dir == Throw::Up ? "U" : "D"; }

TEST(Spring, ThrowsOverAWallTwoCellsOn) {
  // Launched in tick 20; down in the 40th tick after it, the 41st when thrown up or left.
  const struct {
    Throw dir;
    int landsAt;
  } cases[] = {{Throw::Right, 60}, {Throw::Down, 60}, {Throw::Left, 61}, {Throw::Up, 61}};
  for (const auto& k : cases) {
    Puzzle p = SpringRoom(k.dir, {{-1, '-', '.', 'B'}, {1, '-', '#', '.'}});
    p.Run(Walk(k.dir));
    p.RunTicks(k.landsAt - 1);
    EXPECT_EQ(p.SoundTicks(SE_SPRING), std::vector<int64_t>{20});
    const int r = k.dir == Throw::Up ? 2 : k.dir == Throw::Down ? 6 : 4;
    const int c = k.dir == Throw::Left ? 2 : k.dir == Throw::Right ? 6 : 4;
    EXPECT_EQ(p.Bag(r, c), 0) << Walk(k.dir);
    EXPECT_EQ(p.BaggageCount(), 1);
    p.Run("t1");
    EXPECT_EQ(p.Bag(r, c), BAGGAGE_PLAIN) << Walk(k.dir);
    EXPECT_EQ(p.BaggageCount(), 1);
    EXPECT_EQ(p.Anim(r, c).offsetY, 0.0f);
  }
}

TEST(Spring, FlightPhases) {
  Puzzle p = SpringRoom(Throw::Right, {{-1, '-', '.', 'B'}, {1, '-', '#', '.'}});
  p.Run("R t20");
  EXPECT_EQ(p.Block1(4, 4), FlyingCode(BAGGAGE_PLAIN));
  EXPECT_EQ(p.g->stage.flightTicks[4 * 60 + 4], 41);
  EXPECT_EQ(p.Anim(4, 4).offsetY, -12.0f);
  EXPECT_EQ(p.Anim(4, 4).flightOffsetZ, 0.6f);
  const int before = p.host.registrations;
  p.Run("t19");  // tick 39: the last tick of the rise, a cell on and at the top
  EXPECT_EQ(p.g->stage.flightTicks[4 * 60 + 4], 22);
  EXPECT_NEAR(p.Anim(4, 4).offsetY, -0.6f, 1e-5);
  EXPECT_NEAR(p.Anim(4, 4).flightOffsetZ, 12.0f, 1e-5);
  p.Run("t1");  // tick 40: at the top over the wall cell, and on toward the landing in the same tick
  EXPECT_EQ(p.Block1(4, 4), 0);
  EXPECT_EQ(p.Block1(4, 5), FlyingCode(BAGGAGE_PLAIN));
  EXPECT_EQ(p.g->stage.flightTicks[4 * 60 + 5], 20);
  EXPECT_NEAR(p.Anim(4, 5).offsetY, 0.0f, 1e-6);
  EXPECT_NEAR(p.Anim(4, 5).flightOffsetZ, 0.6f, 1e-6);
  EXPECT_EQ(p.host.registrations, before + 1);
  p.Run("t1");  // the move pass copies the offset before the flight grows it
  EXPECT_NEAR(p.Anim(4, 5).blockOffsetZ, 0.6f, 1e-6);
  EXPECT_NEAR(p.Anim(4, 5).flightOffsetZ, 1.2f, 1e-6);
}

TEST(Spring, LandingVariants) {
  // A blocked landing cell with the first cell free: down on the first cell, in tick 60.
  {
    Puzzle p = SpringRoom(Throw::Right, {{-1, '-', '.', 'B'}, {2, '-', '.', 'B'}});
    p.Run("R t59");
    EXPECT_EQ(p.Bag(4, 5), 0);
    p.Run("t1");
    EXPECT_EQ(p.Bag(4, 5), BAGGAGE_PLAIN);
    EXPECT_EQ(p.BaggageCount(), 2);
  }
  // A magnet on the landing cell leaves the baggage in the air over the wall.
  {
    Puzzle p = SpringRoom(Throw::Right, {{-1, '-', '.', 'B'}, {1, '-', '#', '.'}, {2, '-', 'M', '.'}});
    p.Run("R t100");
    EXPECT_EQ(p.Block1(4, 5), FlyingCode(BAGGAGE_PLAIN));
    EXPECT_EQ(p.Anim(4, 5).inFlight, 0.0f);
    EXPECT_EQ(p.BaggageCount(), 1);
  }
  // Onto a second spring: thrown again in the same tick.
  {
    Puzzle p = SpringRoom(Throw::Right, {{-1, '-', '.', 'B'}, {1, '-', '#', '.'}, {2, 'S', '.', '.'}});
    p.Run("R t100");
    EXPECT_EQ(p.SoundTicks(SE_SPRING), (std::vector<int64_t>{20, 60}));
    EXPECT_EQ(p.Bag(4, 8), BAGGAGE_PLAIN);
  }
  // Onto ice: it slides on.
  {
    Puzzle p = SpringRoom(Throw::Right, {{-1, '-', '.', 'B'}, {1, '-', '#', '.'}, {2, 'I', '.', '.'}});
    p.Run("R t60");
    EXPECT_EQ(p.Bag(4, 6), BAGGAGE_PLAIN);
    p.Run("t20");
    EXPECT_EQ(p.Bag(4, 7), BAGGAGE_PLAIN);
  }
  // Into a hole: it sinks and fills it.
  {
    Puzzle p = SpringRoom(Throw::Right, {{-1, '-', '.', 'B'}, {1, '-', '#', '.'}, {2, 'H', '.', '.'}});
    p.Run("R t80");
    EXPECT_EQ(p.Floor(4, 6), FLOOR_FILLED_HOLE);
    EXPECT_EQ(p.BaggageCount(), 0);
  }
}

TEST(Spring, PlayerOnTheLandingCell) {
  // A belt brings the baggage to the spring; the player stands where it would land.
  // Over a free first cell it comes down there, in tick 60.
  {
    Puzzle p = SpringRoom(Throw::Right, {{-1, 'r', '.', 'B'}}, 2);
    p.Run("t59");
    EXPECT_EQ(p.Bag(4, 5), 0);
    p.Run("t1");
    EXPECT_EQ(p.Bag(4, 5), BAGGAGE_PLAIN);
    EXPECT_EQ(p.Bag(4, 6), 0);
  }
  // Over a wall it waits in the air until the player leaves, then lands.
  {
    Puzzle p = SpringRoom(Throw::Right, {{-1, 'r', '.', 'B'}, {1, '-', '#', '.'}}, 2);
    p.Run("t100");
    EXPECT_EQ(p.Block1(4, 5), FlyingCode(BAGGAGE_PLAIN));
    EXPECT_EQ(p.Bag(4, 5), 0);
    p.Run("R t41");  // the step, then the way down from the top
    EXPECT_EQ(p.Bag(4, 6), BAGGAGE_PLAIN);
    EXPECT_EQ(p.Block1(4, 5), 0);
    EXPECT_EQ(p.BaggageCount(), 1);
  }
}

// A belt feeds the spring; the player stands three cells on, beyond where the throw lands.
TEST(Spring, ThrowsNeverLandOnThePlayer) {
  for (Throw dir : {Throw::Right, Throw::Left, Throw::Up, Throw::Down}) {
    const char* back = dir == Throw::Right ? "L" : dir == Throw::Left ? "R" : dir == Throw::Up ? "D" : "U";
    // Landing on ice, the baggage does not slide on into the player.
    {
      Puzzle p = SpringRoom(dir, {{-1, 'r', '.', 'B'}, {2, 'I', '.', '.'}}, 3);
      SCOPED_TRACE(std::string("throw toward ") + Walk(dir));
      EXPECT_EQ(p.RunWatched("t120"), "");
      EXPECT_EQ(p.BaggageCount(), 1);
    }
    // The player steps onto the landing cell at every tick of the throw: the baggage comes down on
    // the first cell, or waits in the air, instead.
    for (int wait = 0; wait <= 70; ++wait) {
      Puzzle p = SpringRoom(dir, {{-1, 'r', '.', 'B'}}, 3);
      std::string script = "t";
      script += std::to_string(wait);
      script += ' ';
      script += back;
      script += " t100";
      SCOPED_TRACE(std::string("throw toward ") + Walk(dir) + ": " + script);
      EXPECT_EQ(p.RunWatched(script), "");
      EXPECT_EQ(p.BaggageCount(), 1);
    }
  }
}

TEST(Spring, BaggageRestingOnASpringWithoutDirectionStays) {
  Puzzle p = SpringRoom(Throw::Right, {{0, 'S', '.', 'B'}});
  p.Run("t100");
  EXPECT_EQ(p.Bag(4, 4), BAGGAGE_PLAIN);
  EXPECT_TRUE(p.SoundTicks(SE_SPRING).empty());
  // A push elsewhere gives no direction either: only the carried velocity throws.
  p.g->lastPushVelocityZ = 0.6005f;
  p.Run("t10");
  EXPECT_EQ(p.Bag(4, 4), BAGGAGE_PLAIN);
  // Pushed off, it leaves normally.
  p.Run("R t20 R t20");
  EXPECT_EQ(p.Bag(4, 5), BAGGAGE_PLAIN);
}

TEST(Goal, CountsFilledSpotsAndAnnouncesEachOnce) {
  StageLayout s;
  s.row = 2, s.column = 1;
  s.floor = "------/------/---G--/------/---G--/------";
  s.baggage = "//..B//..B";
  Puzzle p(s);
  EXPECT_EQ(p.g->goalTotal, 2);
  p.Run("R t19");
  EXPECT_EQ(p.g->goalFilled, 0);
  p.Run("t1");
  EXPECT_EQ(p.g->goalFilled, 1);
  EXPECT_EQ(p.g->stage.goalLayer[2 * 60 + 3], kGoalLayerFilled);
  p.Run("D t20 L t20 D t20 R t20");
  EXPECT_EQ(p.g->goalFilled, 2);
  EXPECT_EQ(p.g->goalFilled, p.g->goalTotal);
  EXPECT_EQ(p.SoundTicks(SE_GOAL_FILLED), (std::vector<int64_t>{20, 100}));
  EXPECT_EQ(p.g->stepCount, 5);

  // Baggage pushed off a goal spot counts until its move ends; filling it again is announced again.
  p.Run("R t19");
  EXPECT_EQ(p.g->goalFilled, 2);
  p.Run("t1");
  EXPECT_EQ(p.g->goalFilled, 1);
  EXPECT_EQ(p.g->stage.goalLayer[4 * 60 + 3], 0);
  p.Run("U t20 R t20 R t20 D t20 L t20");
  EXPECT_EQ(p.g->goalFilled, 2);
  EXPECT_EQ(p.SoundTicks(SE_GOAL_FILLED).size(), 3u);
}

TEST(Goal, StageWithoutGoalSpotsIsClearedAtOnce) {
  StageLayout s;
  s.floor = "--";
  Puzzle p(s);
  p.Run("t1");
  EXPECT_EQ(p.g->goalTotal, 0);
  EXPECT_EQ(p.g->goalFilled, 0);
}

}  // namespace
