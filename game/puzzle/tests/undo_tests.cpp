// Move back, the history and the stage-start resets.
#include <gtest/gtest.h>

#include <cstring>

#include "game/puzzle/tests/puzzle_fixture.h"

namespace {

StageLayout Strip(int column, const std::string& floor) {
  StageLayout s;
  s.row = 1;
  s.column = column;
  s.floor = "/" + floor;
  return s;
}

TEST(MoveBack, HistoryHoldsTheLatest99Moves) {
  Puzzle p(Strip(0, "---"));
  for (int i = 0; i < 50; ++i) p.Run("R t20 L t20");
  EXPECT_EQ(p.g->stepCount, 100);
  EXPECT_EQ(p.g->undoCount, 99);
  for (int i = 0; i < 99; ++i) p.Run("z t1");
  EXPECT_EQ(p.g->undoCount, 0);
  EXPECT_EQ(p.host.playerZ, 12.0f);  // the state after the first move
  p.Run("z t1");
  EXPECT_EQ(p.host.playerZ, 12.0f);
  EXPECT_EQ(p.g->stepCount, 100);  // Move back does not change the count
}

TEST(MoveBack, RestoresTheExactStartOfTheMove) {
  // Column 0 has no floor: one tick's travel behind the start would put the player there.
  Puzzle p(Strip(1, ".---"));
  p.Run("R t20 z t5");
  EXPECT_EQ(p.host.playerZ, 12.0f);
  EXPECT_EQ(p.g->playerColumn, 1);
  EXPECT_EQ(p.g->stage.playerHeight(), 0.0f);
  EXPECT_EQ(p.g->undoCount, 0);
}

TEST(MoveBack, StopsTheRunningMove) {
  StageLayout s = Strip(1, "-----");
  s.baggage = "/..B";
  Puzzle p(s);
  p.Run("R t10 z");
  EXPECT_EQ(p.host.playerZ, 12.0f);
  EXPECT_EQ(p.g->moveTicksZ, 0);
  p.Run("t30");
  EXPECT_EQ(p.host.playerZ, 12.0f);
  EXPECT_EQ(p.g->stepCount, 0);
  // The pushed baggage is back, at rest.
  EXPECT_EQ(p.Bag(1, 2), BAGGAGE_PLAIN);
  EXPECT_EQ(p.Anim(1, 2).offsetZ, 0.0f);
  EXPECT_EQ(p.g->stage.bagMoveTicks[1 * 60 + 2], 0);
  EXPECT_EQ(p.BaggageCount(), 1);
}

TEST(MoveBack, StopsBeltMovesSoNoBaggageIsLost) {
  // The belt waits while the player's body is on its destination; the player walks away, the
  // belt starts once the step has ended, and Move back returns to the stage with the baggage
  // waiting on the belt.
  StageLayout s;
  s.row = 1, s.column = 9;
  s.floor = "/----------l";
  s.baggage = "/..........B";
  Puzzle p(s);
  p.Run("L t19");
  EXPECT_EQ(p.g->beltMoveTicks[1 * 60 + 10], 0);
  p.Run("t5");
  EXPECT_NE(p.g->beltMoveTicks[1 * 60 + 10], 0);
  p.Run("z");
  EXPECT_EQ(p.g->beltMoveTicks[1 * 60 + 10], 0);
  p.Run("t60");
  EXPECT_EQ(p.Bag(1, 10), BAGGAGE_PLAIN);
  EXPECT_EQ(p.Anim(1, 10).offsetZ, 0.0f);
  EXPECT_EQ(p.BaggageCount(), 1);
  EXPECT_EQ(p.host.playerZ, 108.0f);
}

TEST(MoveBack, BrokenFloorsStayBroken) {
  StageLayout s = Strip(1, "-X--");
  Puzzle p(s);
  p.Run("R t20 z t1");
  EXPECT_EQ(p.Floor(1, 1), FLOOR_NONE);
  EXPECT_EQ(p.g->stage.playerHeight(), -0.6f);

  Puzzle q(Strip(1, "-C--"));
  q.Run("R t20 z t1");
  EXPECT_EQ(q.Floor(1, 1), FLOOR_HOLE);
  EXPECT_EQ(q.g->stage.playerHeight(), 0.0f);
  q.Run("R t20");  // the hole refuses nothing under the player; the target is plain floor
  EXPECT_EQ(q.g->playerColumn, 2);
}

TEST(MoveBack, HistoryOffChangesNothingButTheSnapshots) {
  StageLayout s;
  s.row = 2, s.column = 1;
  s.floor = "--------/--------/---II-r-/--S-----/------W-";
  s.wall = "//......#/...#";
  s.baggage = "//..B...B/..B";
  Puzzle on(s), off(s);
  off.host.keepHistory = false;
  const std::string script = "R t20 R t20 L t20 D t20 R t20 t60 D t20 R t20 R t20 R t40";
  on.Run(script);
  off.Run(script);
  EXPECT_EQ(std::memcmp(&on.g->stage, &off.g->stage, sizeof(StageRecord)), 0);
  EXPECT_EQ(on.g->undoCount, off.g->undoCount);
  EXPECT_EQ(on.g->stepCount, off.g->stepCount);
  EXPECT_EQ(on.host.playerZ, off.host.playerZ);
  EXPECT_EQ(on.host.sounds.size(), off.host.sounds.size());
  EXPECT_FALSE(on.host.sounds.empty());
  EXPECT_EQ(off.g->HistorySlot(0).image.floor[2][3], 0);  // nothing was stored
}

TEST(StageStart, ResetsTheAttempt) {
  StageLayout s;
  s.row = 0, s.column = 0;
  s.floor = "---/-r-G/---";
  s.baggage = "/.B";
  s.wall = "/..#";
  Puzzle p(s);
  p.Run("R t5");
  p.g->stage.anim[1 * 60 + 1].offsetZ = 3.0f;
  p.g->beltMoveTicks[1 * 60 + 1] = 7;
  p.g->stepCount = 9;
  p.g->carryVelocityX[5] = 1.0f;
  p.g->lastPushVelocityZ = 0.25f;
  LoadStage(*p.g, p.host, p.g->stage.image);
  EXPECT_EQ(p.g->beltMoveTicks[1 * 60 + 1], 0);
  EXPECT_EQ(p.Anim(1, 1).offsetZ, 0.0f);
  EXPECT_EQ(p.g->carryVelocityX[5], 0.0f);
  EXPECT_EQ(p.g->lastPushVelocityZ, 0.0f);  // no spring of the new attempt reads the old push
  EXPECT_EQ(p.g->stepCount, 0);
  EXPECT_EQ(p.g->undoCount, 0);
  EXPECT_EQ(p.g->moveTicksZ, 0);
  EXPECT_EQ(p.g->goalTotal, 1);
  EXPECT_EQ(p.host.playerZ, 0.0f);
  EXPECT_EQ(p.g->UndoPlayerZ(0), 0.0f);
  EXPECT_EQ(p.g->playerColumn, 0);
  EXPECT_EQ(p.g->ticks, 1);
}

TEST(StageStart, NoRendererMeansNoTick) {
  class NoRenderer : public RecordingHost {
   public:
    bool HasRenderer() const override { return false; }
  } host;
  auto g = std::make_unique<GameState>();
  StartMove(*g, WalkDirection::Right);
  PuzzleTick(*g, host);
  EXPECT_EQ(g->moveTicksZ, 20);
}

}  // namespace
