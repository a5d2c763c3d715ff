#include "game/game_state.h"

#include <cstring>

void ClearStageRecord(StageRecord& record) {
  uint8_t pad = record.pad;
  std::memset(&record, 0, sizeof record);
  record.pad = pad;
}

void ClearStageRuntime(StageRecord& record) {
  std::memset(record.anim, 0, sizeof record.anim);
  std::memset(record.bagMoveTicks, 0, sizeof record.bagMoveTicks);
  std::memset(record.arrowTurnTicks, 0, sizeof record.arrowTurnTicks);
  std::memset(record.flightTicks, 0, sizeof record.flightTicks);
  record.slideSoundPlayed = 0;
  std::memset(record.goalLayer, 0, sizeof record.goalLayer);
  std::memset(record.goalAnnounced, 0, sizeof record.goalAnnounced);
}

GameState::GameState() {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  cellSizeX = 12.0;
  cellSizeZ = 12.0;
  baseHeight = 0.0;
  starCount = 1000;
  stageNumber = -1;
}

void GameState::ShiftHistoryAndStore(float playerX, float playerZ) {
  for (int k = kUndoSlots - 1; k > 0; --k) {
    undoHistory[k] = undoHistory[k - 1];
    undoPlayerX[k] = undoPlayerX[k - 1];
    undoPlayerZ[k] = undoPlayerZ[k - 1];
  }
  undoHistory[0] = stage;
  undoPlayerX[0] = playerX;
  undoPlayerZ[0] = playerZ;
}

void GameState::StoreWarpHistory(float playerX, float playerZ) {
  undoHistory[0] = stage;
  undoPlayerX[0] = playerX;
  undoPlayerZ[0] = playerZ;
  undoCount = 0;
}

bool GameState::RestoreHistory(float& playerX, float& playerZ) {
  if (undoCount <= 0) return false;
  std::memset(carryVelocityZ, 0, sizeof carryVelocityZ);
  std::memset(carryVelocityX, 0, sizeof carryVelocityX);
  stage = undoHistory[0];
  playerX = undoPlayerX[0];
  playerZ = undoPlayerZ[0];
  for (int k = 0; k < kUndoSlots - 1; ++k) {
    undoHistory[k] = undoHistory[k + 1];
    undoPlayerX[k] = undoPlayerX[k + 1];
    undoPlayerZ[k] = undoPlayerZ[k + 1];
  }
  undoCount -= 1;
  return true;
}
