#pragma once
// The puzzle rules: one 60 Hz tick of stage play, starting a move, Move back and the stage-start
// resets. Pure logic over GameState; what lives elsewhere (the player's position in the renderer
// object, sound effects, the renderer's occluders) is reached through PuzzleHost.
#include <cstdint>
#include <vector>

#include "game/game_state.h"
#include "sound/effect_slots.h"  // the slots the rules play

class PuzzleHost {
 public:
  virtual ~PuzzleHost() = default;
  // False when no renderer object exists: PuzzleTick then does nothing.
  virtual bool HasRenderer() const = 0;
  // The renderer object's playerX and playerZ.
  virtual float& PlayerX() = 0;
  virtual float& PlayerZ() = 0;
  virtual void PlaySe(int slot) = 0;
  // ResetOccluders, then one SubmitModel registration per entry of ListOccluders(g).
  virtual void RegisterOccluders(const GameState& g) = 0;
  // False when nothing will take a move back: the rules then count the history (undoCount) but
  // copy no snapshots into it, which spares a whole stage record per move.
  virtual bool KeepsHistory() const { return true; }
};

// Baggage held by a magnet (wall layer) and baggage thrown by a spring (block layer 1).
inline constexpr int CapturedCode(int baggage) { return WALL_CAPTURED + baggage; }
inline constexpr int FlyingCode(int baggage) { return FLYING_BAGGAGE + baggage; }

// The position of a cell's centre along one axis.
inline float CellPosition(int index) { return static_cast<float>(index * static_cast<double>(kCellSize)); }

// The player's body stands this high above the floor, as the character is drawn: higher than any
// throw flies, so the player keeps the air of its cells as well as the ground.
inline constexpr float kBodyHeight = 14.6f;

inline constexpr int kMoveTicks = 20;
// A throw's flightTicks when it reaches the top of its arc and passes to the next cell; its step
// along an axis is trunc(kArcTopTicks * flight velocity / 12), -1, 0 or +1.
inline constexpr int kArcTopTicks = 21;
// The walking speed: the single-precision 0.6005 widened to double.
inline constexpr double kWalkSpeed = static_cast<double>(0.6005f);

// One tick of the rules.
void PuzzleTick(GameState& g, PuzzleHost& host);

// playerRow/playerColumn from a position: trunc(trunc(position * 1.015f) / 12).
int PlayerCellIndex(float position);
void ComputePlayerCell(GameState& g, float playerX, float playerZ);

// Grid directions of a walk: up row - 1, down row + 1, left column - 1, right column + 1.
enum class WalkDirection { Up, Down, Left, Right };

struct WalkChoice {
  WalkDirection direction;
  int facing;  // playerFacing in degrees
};

// The walking direction for an angle a (radians, the camera yaw already added); a is wrapped
// into [-pi, pi] first.
WalkChoice WalkFromAngle(double a);
// The angle of the mouse cursor (x, y) from the centre of a back buffer of width bw and height bh,
// plus the camera yaw.
double PointerWalkAngle(int x, int y, int bw, int bh, float cameraYaw);

// What a cell refuses, by its codes alone, to the player walking into it by (dr, dc): a wall that
// stops the player (a passable wall does not), a magnet or captured baggage, a hole, a belt
// carrying baggage, a one-way cell pointing against the walk.
bool CellRefusesWalk(int floor, int wall, int baggage, int dr, int dc);
// A push by (dr, dc) of baggage `code`: false when the baggage refuses it (an arrow pointing
// against the push). Else (sr, sc) is the crate's step, diagonal for an arrow pushed from its
// side, and `kind` the push kind (0 straight, 1 to 4 a step right, up, left or down besides).
bool PushStep(int code, int dr, int dc, int& sr, int& sc, int& kind);

// A move may start when no move runs and the player stands exactly on the ground.
bool MayStartMove(const GameState& g);
// Sets the velocity and tick counter of the move's axis (the caller checks MayStartMove).
void StartMove(GameState& g, WalkDirection d);
// Whether a walk in direction d, started now by the player standing at (playerX, playerZ), would
// be refused by the tests of its first tick (walls, holes, belts, one-way cells, baggage held or
// bound, a push that cannot go); the state is not changed.
bool WalkRefused(const GameState& g, float playerX, float playerZ, WalkDirection d);

// Move back as the pause menu takes it: the stage and the player's position come back from
// history slot 0 (when a renderer exists), the history moves one place toward the front, both
// carry arrays are cleared, undoCount drops by one. The player's running move and every belt
// move stop. False (nothing changed) when undoCount is 0. pauseStep, playState and the menu's
// choice are the caller's.
bool MoveBack(GameState& g, PuzzleHost& host);

// The per-attempt resets of a stage start, after the stage file was read into g.stage.image:
// runtime state, belts and carries cleared; the player at the start cell (also history entry 0)
// and standing; undoCount, stepCount, elapsedTime, hudAlpha, clearCounter, animClock and walkFrame
// 0; ticks 1; goalTotal counted; no move running; the player cell computed.
void ResetStageAttempt(GameState& g, PuzzleHost& host);

// Where a crate is, as it is seen: every crate on the ground (resting, moving or sinking), held
// by a magnet, or thrown by a spring (a crate under a throw is a second crate of that cell).
struct CratePlace {
  enum By { kRest, kPush, kSlide, kBelt, kSinking, kCaptured, kFlight, kAtTop, kResting };
  int row, column;  // the cell whose layer holds its code
  By by;
  float x, z;            // by the rules: x along rows, z along columns
  float drawnX, drawnZ;  // where it is drawn (a throw is drawn a tick behind its flight)
  float y;               // height of its base above the floor
};
const char* CratePlaceName(CratePlace::By by);
// Every crate of the stage, row by row, the ground before the air.
std::vector<CratePlace> CratePlaces(const GameState& g);

// Goal spots (floor code 2) of the stage image.
int CountGoalSpots(const StageImage& image);
