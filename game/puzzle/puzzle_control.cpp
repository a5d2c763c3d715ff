// What stage play and the pause menu do to the rules' state: start a move, Move back, a new attempt.
#include <cmath>
#include <cstring>

#include "game/puzzle/puzzle_internal.h"

WalkChoice WalkFromAngle(double a) {
  if (!std::isfinite(a)) a = 0.0;
  while (a > M_PI) a += -2.0 * M_PI;
  while (a < -M_PI) a += 2.0 * M_PI;
  if (a >= -M_PI / 4 && a < M_PI / 4) return {WalkDirection::Left, 180};
  if (a >= M_PI / 4 && a < 3 * M_PI / 4) return {WalkDirection::Down, 90};
  if (a >= -3 * M_PI / 4 && a < -M_PI / 4) return {WalkDirection::Up, -90};
  return {WalkDirection::Right, 0};
}

double PointerWalkAngle(int x, int y, int bw, int bh, float cameraYaw) {
  return std::atan2(-static_cast<double>(y - bh / 2), static_cast<double>(x - bw / 2)) + cameraYaw;
}

bool MayStartMove(const GameState& g) {
  return g.moveTicksX == 0 && g.moveTicksZ == 0 && g.stage.playerHeight() == 0.0f;
}

void StartMove(GameState& g, WalkDirection d) {
  switch (d) {
    case WalkDirection::Left: g.moveVelocityZ = -kWalkSpeed, g.moveTicksZ = kMoveTicks; break;
    case WalkDirection::Right: g.moveVelocityZ = kWalkSpeed, g.moveTicksZ = kMoveTicks; break;
    case WalkDirection::Up: g.moveVelocityX = -kWalkSpeed, g.moveTicksX = kMoveTicks; break;
    case WalkDirection::Down: g.moveVelocityX = kWalkSpeed, g.moveTicksX = kMoveTicks; break;
  }
}

namespace {

// The player's move and every belt move stop; no crate or throw has waited yet.
void StopMoves(GameState& g) {
  puzzle::StopPlayer(g);
  std::memset(g.beltMoveTicks, 0, sizeof g.beltMoveTicks);
  std::memset(g.startWait, 0, sizeof g.startWait);
  std::memset(g.topSince, 0, sizeof g.topSince);
  g.waitClock = 0;
}

}  // namespace

bool MoveBack(GameState& g, PuzzleHost& host) {
  float x = 0.0f, z = 0.0f;
  if (!g.RestoreHistory(x, z)) return false;
  if (host.HasRenderer()) {
    host.PlayerX() = x;
    host.PlayerZ() = z;
  }
  // Belt moves are not part of the history: baggage a belt was carrying rests on its belt again
  // and the belt starts it anew.
  StopMoves(g);
  for (CellAnim& a : g.stage.anim) {
    if (a.beltVelocityX == 0.0f && a.beltVelocityZ == 0.0f) continue;
    a.offsetX = a.offsetZ = 0.0f;
    a.beltVelocityX = a.beltVelocityZ = 0.0f;
  }
  return true;
}

int CountGoalSpots(const StageImage& image) {
  int n = 0;
  for (const auto& row : image.floor)
    for (int8_t f : row) n += f == FLOOR_GOAL;
  return n;
}

void ResetStageAttempt(GameState& g, PuzzleHost& host) {
  ClearStageRuntime(g.stage);
  std::memset(g.carryVelocityZ, 0, sizeof g.carryVelocityZ);
  std::memset(g.carryVelocityX, 0, sizeof g.carryVelocityX);
  // The latest push of an earlier attempt or stage steers no spring of this one.
  g.lastPushVelocityX = g.lastPushVelocityZ = 0.0f;
  StopMoves(g);
  g.walkFrame = 0;
  const float x = CellPosition(g.stage.image.startRow);
  const float z = CellPosition(g.stage.image.startColumn);
  if (host.HasRenderer()) {
    host.PlayerX() = x;
    host.PlayerZ() = z;
  }
  g.UndoPlayerX(0) = x;
  g.UndoPlayerZ(0) = z;
  g.undoCount = 0;
  g.goalTotal = CountGoalSpots(g.stage.image);
  g.elapsedTime = 0;
  g.stepCount = 0;
  g.hudAlpha = 0;
  g.clearCounter = 0;
  g.ticks = 1;
  g.animClock = 0.0f;
  ComputePlayerCell(g, x, z);
}
