/*
 * Tests that a new GameState starts with its default counters and stage, that ClearStageRecord
 * zeroes stage data but keeps pad, and that the undo history keeps, restores and drops moves.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/game_state.h"

namespace {

TEST(GameState, FreshState) {
  auto g = std::make_unique<GameState>();
  EXPECT_EQ(g->stageNumber, -1);
  EXPECT_EQ(g->starCount, 1000);
  EXPECT_EQ(g->undoCount, 0);
  EXPECT_EQ(g->cellSizeX, 12.0);
  EXPECT_EQ(g->cellSizeZ, 12.0);
  EXPECT_EQ(g->stage.playerHeight(), 0.0f);
  g->stage.pad = 7;
  g->stage.image.floor[3][4] = FLOOR_ICE;
  g->stage.bagMoveTicks[5] = 20;
  ClearStageRecord(g->stage);
  EXPECT_EQ(g->stage.pad, 7);
  EXPECT_EQ(g->stage.image.floor[3][4], 0);
  EXPECT_EQ(g->stage.bagMoveTicks[5], 0);
}

// Marks the stage with the move number so each history slot can be told apart.
void DoMove(GameState& g, int n) {
  g.undoCount = std::min(g.undoCount + 1, kUndoMax);
  g.ShiftHistoryAndStore(static_cast<float>(n), static_cast<float>(-n));
  // Set after the store, so move n saves the ticks n written by move n-1; slot 0 then reads 119
  // after move 119.
  g.stage.bagMoveTicks[0] = n + 1;
}

TEST(GameState, HistoryKeepsTheLatest99Moves) {
  auto g = std::make_unique<GameState>();
  for (int n = 0; n < 120; ++n) DoMove(*g, n);
  EXPECT_EQ(g->undoCount, 99);
  EXPECT_EQ(g->HistorySlot(0).bagMoveTicks[0], 119);  // the state before the latest move
  EXPECT_EQ(g->UndoPlayerX(0), 119.0f);
  // With 120 moves, slots 0 to 99 hold what moves 119 down to 20 saved, so slot 99 reads 20.
  EXPECT_EQ(g->HistorySlot(99).bagMoveTicks[0], 20);

  g->carryVelocityX[8] = 1.0f;
  float x = 0, z = 0;
  ASSERT_TRUE(g->RestoreHistory(x, z));
  EXPECT_EQ(g->stage.bagMoveTicks[0], 119);
  EXPECT_EQ(x, 119.0f);
  EXPECT_EQ(z, -119.0f);
  // Restoring also zeroes carry velocity.
  EXPECT_EQ(g->carryVelocityX[8], 0.0f);
  EXPECT_EQ(g->undoCount, 98);
  EXPECT_EQ(g->HistorySlot(0).bagMoveTicks[0], 118);
  EXPECT_EQ(g->HistorySlot(99).bagMoveTicks[0], 20);  // slot 99 keeps its content
  EXPECT_EQ(g->HistorySlot(98).bagMoveTicks[0], 20);
  // A move after Move back shifts the history again.
  DoMove(*g, 500);
  EXPECT_EQ(g->HistorySlot(0).bagMoveTicks[0], 119);
  EXPECT_EQ(g->HistorySlot(1).bagMoveTicks[0], 118);
  EXPECT_EQ(g->HistorySlot(99).bagMoveTicks[0], 20);
  EXPECT_EQ(g->undoCount, 99);

  g->StoreWarpHistory(5.0f, 6.0f);
  EXPECT_EQ(g->undoCount, 0);
  EXPECT_EQ(g->UndoPlayerX(0), 5.0f);
  // The warp store sets undoCount to 0, so the restore fails and leaves x as it was.
  EXPECT_FALSE(g->RestoreHistory(x, z));
  EXPECT_EQ(x, 119.0f);
}

}  // namespace
