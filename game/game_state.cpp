/*
 * Implements the stage-record clears and GameState's allocation, construction and move history.
 * operator new hands out zeroed memory and the constructor zeroes every byte except undoHistory,
 * so that large array stays as calloc gave it. ShiftHistoryAndStore and RestoreHistory turn the
 * ring by moving undoHead instead of copying every record, and StoreWarpHistory rewrites slot 0
 * and empties the count.
 */
#include "game/game_state.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

void ClearStageRecord(StageRecord& record) {
  // The pad byte survives the clear: saved here and written back after the memset.
  uint8_t pad = record.pad;
  std::memset(&record, 0, sizeof record);
  record.pad = pad;
}

// The image is left alone; only the per-cell motion, timers and goal flags are reset.
void ClearStageRuntime(StageRecord& record) {
  std::memset(record.anim, 0, sizeof record.anim);
  std::memset(record.bagMoveTicks, 0, sizeof record.bagMoveTicks);
  std::memset(record.arrowTurnTicks, 0, sizeof record.arrowTurnTicks);
  std::memset(record.flightTicks, 0, sizeof record.flightTicks);
  record.slideSoundPlayed = 0;
  std::memset(record.goalLayer, 0, sizeof record.goalLayer);
  std::memset(record.goalAnnounced, 0, sizeof record.goalAnnounced);
}

void* GameState::operator new(size_t size) {
  // Zeroed memory, which the constructor counts on for undoHistory; a failed allocation throws
  // like the standard new.
  void* p = std::calloc(1, size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void GameState::operator delete(void* p) { std::free(p); }

GameState::GameState() {
  // Everything but the history, which operator new delivers cleared.
  auto* bytes = reinterpret_cast<unsigned char*>(this);
  // Two ranges skip undoHistory; this depends on undoCount being the field right after
  // undoHistory.
  std::memset(bytes, 0, offsetof(GameState, undoHistory));
  std::memset(bytes + offsetof(GameState, undoCount), 0, sizeof *this - offsetof(GameState, undoCount));
  cellSizeX = kCellSize;
  cellSizeZ = kCellSize;
  baseHeight = 0.0;
  starCount = 1000;
  stageNumber = kLeaveGame;
}

void GameState::ShiftHistoryAndStore(float playerX, float playerZ) {
  // Adding kUndoSlots - 1 steps back without going negative. Example: head 0 becomes 99, so slot 0
  // now sits at index 99, where the old slot 99 was, and that record is overwritten.
  undoHead = (undoHead + kUndoSlots - 1) % kUndoSlots;  // the old slot 99 becomes slot 0
  HistorySlot(0) = stage;
  UndoPlayerX(0) = playerX;
  UndoPlayerZ(0) = playerZ;
}

void GameState::StoreWarpHistory(float playerX, float playerZ) {
  HistorySlot(0) = stage;
  UndoPlayerX(0) = playerX;
  UndoPlayerZ(0) = playerZ;
  // With the count at 0, RestoreHistory refuses to go back, although slot 0 holds the warp state.
  undoCount = 0;
}

bool GameState::RestoreHistory(float& playerX, float& playerZ) {
  if (undoCount <= 0) return false;
  // The carry arrays are not kept in the history, so a move back starts them from zero.
  std::memset(carryVelocityZ, 0, sizeof carryVelocityZ);
  std::memset(carryVelocityX, 0, sizeof carryVelocityX);
  // Example: head 5 gives first 5 and last 4; index 4 is copied into 5 and the head becomes 6, so
  // the new slot 99 at (6 + 99) % 100 = 5 holds the old slot 99 again.
  const int first = HistoryIndex(0), last = HistoryIndex(kUndoSlots - 1);
  stage = undoHistory[first];
  playerX = undoPlayerX[first];
  playerZ = undoPlayerZ[first];
  // Slots 0..98 take 1..99 by turning the ring; slot 99 keeps its content, so its copy goes
  // into the place that becomes slot 99.
  undoHistory[first] = undoHistory[last];
  undoPlayerX[first] = undoPlayerX[last];
  undoPlayerZ[first] = undoPlayerZ[last];
  undoHead = (undoHead + 1) % kUndoSlots;
  undoCount -= 1;
  return true;
}
