#pragma once
// Runs the rules from a script without a window: the developer tool's replay, the rule tests
// and the stage checks use it.
//   R L U D   start a move right (column + 1), left, up (row - 1) or down, when one may start
//   tN        run PuzzleTick N times
//   z         Move back, when the history holds a move
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/puzzle/puzzle.h"

struct RecordedSound {
  int64_t tick;  // counted from 1 at the first tick run
  int slot;
};

// A host without a renderer object of its own: it keeps the player's position, counts the ticks
// and records the sounds and the occluder registrations.
class RecordingHost : public PuzzleHost {
 public:
  bool HasRenderer() const override { return true; }
  float& PlayerX() override { return playerX; }
  float& PlayerZ() override { return playerZ; }
  void PlaySe(int slot) override { sounds.push_back({tick, slot}); }
  void RegisterOccluders(const GameState&) override { ++registrations; }
  bool KeepsHistory() const override { return keepHistory; }

  float playerX = 0.0f;
  float playerZ = 0.0f;
  int64_t tick = 0;  // ticks run so far
  std::vector<RecordedSound> sounds;
  int registrations = 0;
  bool keepHistory = true;  // a script without Move back may turn it off
};

enum class ScriptOp { Walk, Ticks, MoveBack };

struct ScriptStep {
  ScriptOp op;
  WalkDirection direction;  // Walk
  int64_t count;            // Ticks
};

// The most ticks a script runs in all.
inline constexpr int64_t kMaxScriptTicks = 1'000'000;

// True when the steps take a move back.
bool UsesMoveBack(const std::vector<ScriptStep>& steps);

// Parses a whole script. False with "token N \"text\": what" in `error` on the first bad token.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string* error);

// Puts a stage image into play: the image, then the resets of a stage start.
void LoadStage(GameState& g, PuzzleHost& host, const StageImage& image);

struct ScriptResult {
  int refusedStarts = 0;  // walks given while no move could start
};

// Runs the steps; `afterTick` (optional) is called after every tick.
ScriptResult RunScript(GameState& g, RecordingHost& host, const std::vector<ScriptStep>& steps,
                       const std::function<void()>& afterTick = {});
