#pragma once
// The game state the main window holds: the stage being played with its per-cell runtime state,
// the move history and the counters. Plain data, copied whole; no pointers inside a StageRecord.
#include <cstddef>
#include <cstdint>

#include "formats/flac_stream_info.h"
#include "formats/stage_file.h"

inline constexpr int kUndoSlots = 100;
inline constexpr uint8_t kGoalLayerFilled = 16;  // goalLayer of a goal spot that holds baggage
inline constexpr int kUndoMax = 99;
inline constexpr float kTickStep = 0.166666f;  // what animClock gains a tick: a little under kExactSixth
inline constexpr float kExactSixth = 1.0f / 6.0f;  // the step of the world updates that take a sixth exactly

// GameState::stageNumber: the main stages 1 to kLastMainStage, then the extra stages to
// kShippedStageCount, kShippedStageCount + 1 after the last of them, kHomeMadeStage (formats)
// the home-made stage, and kLeaveGame once stage play is to end.
inline constexpr int32_t kLeaveGame = -1;
inline constexpr int32_t kLastMainStage = 100;
inline constexpr int32_t kShippedStageCount = 110;

// Per-cell motion values, indexed like the layers.
struct CellAnim {
  float offsetX;
  float offsetZ;
  float floorAngleZ;
  float floorAngleX;
  float offsetY;
  float velocityX;
  float velocityZ;
  float flightVelocityX;
  float flightVelocityZ;
  float inFlight;
  float flightOffsetX;
  float flightOffsetZ;
  float blockOffsetX;
  float blockOffsetZ;
  float beltVelocityX;
  float beltVelocityZ;
  float shortLanding;
  float playerHeight;  // used only in cell (0, 0)
  float floorAngleY;
};
static_assert(sizeof(CellAnim) == 19 * 4);

struct StageRecord {
  StageImage image;  // the stage file, byte for byte
  uint8_t pad;
  CellAnim anim[kGridCells];
  int32_t bagMoveTicks[kGridCells];
  int32_t arrowTurnTicks[kGridCells];
  int32_t flightTicks[kGridCells];
  int32_t slideSoundPlayed;
  uint8_t goalLayer[kGridCells];      // kGoalLayerFilled on a goal spot that holds baggage
  uint8_t goalAnnounced[kGridCells];  // 1 once the filling was announced

  // The player's height lives in the record of cell (0, 0).
  float& playerHeight() { return anim[0].playerHeight; }
  float playerHeight() const { return anim[0].playerHeight; }
};

// Zero-fills the record except its pad byte.
void ClearStageRecord(StageRecord& record);

// Clears everything a stage start resets in the record (not the image).
void ClearStageRuntime(StageRecord& record);

// What GameState::playState holds.
enum PlayState : int32_t {
  PLAY_NONE = 0,            // not in play: falling, cleared, the window inactive
  PLAY_PLAYING = 1,
  PLAY_PAUSE_MENU = 2,
  PLAY_CLEAR_SEQUENCE = 3,
};

// What GameState::pauseStep holds. The pause actions and the clear sequence share it.
enum PauseStep : int32_t {
  PAUSE_STEP_IDLE = 0,          // no pause action due; the clear picture fades in
  PAUSE_STEP_DUE = 1,           // a pause action is due; the clear picture's phase ends
  PAUSE_STEP_CLEAR_FADE = 2,    // the clear's fade to black
  PAUSE_STEP_CLEAR_EXIT = 3,    // the clear's exit to the next stage or scene
};
// Both take the place of int32 fields.
static_assert(sizeof(PlayState) == sizeof(int32_t) && sizeof(PauseStep) == sizeof(int32_t));

// The fields of the main window's game state, in their order. Allocate with `new`: it is large,
// and its operator new hands out zeroed memory whose pages the system maps only when the history
// first uses them.
struct GameState {
  GameState();
  static void* operator new(size_t size);
  static void operator delete(void* p);

  PlayState playState;
  uint32_t lastFrameStamp;
  int32_t frameElapsed;
  uint32_t frameStamp;
  int32_t ticks;
  int32_t perfCounterPresent;
  int64_t perfFrequency;
  double cellSizeX;
  double baseHeight;
  double cellSizeZ;
  double moveVelocityX;
  double moveVelocityZ;
  int32_t moveTicksX;
  int32_t moveTicksZ;
  int32_t beltMoveTicks[kGridCells];
  float animClock;
  int32_t mouseMoved;
  StageRecord stage;
  // Move history, newest first. Stored as a ring so that a move costs one record copy: slot k
  // lies at index (undoHead + k) % kUndoSlots; reach slots through HistorySlot/UndoPlayerX/Z.
  StageRecord undoHistory[kUndoSlots];
  int32_t undoCount;
  float undoPlayerX[kUndoSlots];
  float undoPlayerZ[kUndoSlots];
  int32_t undoHead;  // index of slot 0
  int32_t hudAlpha;
  int32_t starCount;
  float carryVelocityZ[kGridCells];
  float carryVelocityX[kGridCells];
  float lastPushVelocityZ;
  float lastPushVelocityX;
  int32_t goalTotal;
  int32_t elapsedTime;
  int32_t stepCount;
  int32_t goalFilled;
  int32_t playerRow;
  int32_t playerColumn;
  int32_t walkHeld;
  int32_t stageNumber;  // kLeaveGame, a stage number, or kShippedStageCount + 1 after the last
  int32_t clearCounter;
  PauseStep pauseStep;
  FlacStreamInfo flacInfo;
  FlacReader* flacReader;  // owned by the sound module
  int32_t walkFrame;
  // Per cell: ticks the crate at rest there has waited to start (a belt's or a spring's), up to
  // 65535. Crates that want one cell in one tick are served longest-waiting first. Not part of the
  // history: Move back and a new attempt clear it.
  uint16_t startWait[kGridCells];
  // The rules' clock, one a tick, and per cell the tick the throw at the top of its arc over it
  // began to wait for its way on (0: it does not wait). A throw or a spring that could go yields to
  // a throw or a spring that began to wait earlier for a cell it would enter. Not part of the
  // history either.
  uint32_t waitClock;
  uint32_t topSince[kGridCells];

  int HistoryIndex(int slot) const { return (undoHead + slot) % kUndoSlots; }
  StageRecord& HistorySlot(int slot) { return undoHistory[HistoryIndex(slot)]; }
  const StageRecord& HistorySlot(int slot) const { return undoHistory[HistoryIndex(slot)]; }
  float& UndoPlayerX(int slot) { return undoPlayerX[HistoryIndex(slot)]; }
  float& UndoPlayerZ(int slot) { return undoPlayerZ[HistoryIndex(slot)]; }

  // Move start: every slot moves one place toward the end (the old slot 99 is lost), then slot 0
  // receives the whole stage and the given player position. undoCount is the caller's.
  void ShiftHistoryAndStore(float playerX, float playerZ);
  // Warp: slot 0 receives the stage and the position; the history is emptied.
  void StoreWarpHistory(float playerX, float playerZ);
  // Move back: the stage and the position come back from slot 0, every slot moves one place
  // toward the front (slot 99 keeps its content), both carry arrays are cleared, undoCount - 1.
  // False (nothing changed) when the history is empty.
  bool RestoreHistory(float& playerX, float& playerZ);
};
