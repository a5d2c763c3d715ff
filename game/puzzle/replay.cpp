/*
 * Turns a whitespace-separated script into ScriptSteps and plays them against the rules.
 * ParseScript checks each token and keeps a running tick total under kMaxScriptTicks. RunScript
 * then applies the steps in order and counts walks that could not start. It advances host.tick
 * before each PuzzleTick, so recorded sounds carry the tick they came from.
 */
#include "game/puzzle/replay.h"

#include <sstream>

#include "formats/printable.h"

bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string* error) {
  // The vector is cleared first, so after a failure it holds only the steps parsed before the bad
  // token.
  steps.clear();
  std::istringstream in(text);
  std::string token;
  int64_t ticks = 0;
  auto fail = [&](int n, const std::string& what) {
    if (error != nullptr) *error = "token " + std::to_string(n) + " \"" + PrintableExcerpt(token) + "\": " + what;
    return false;
  };
  for (int n = 1; in >> token; ++n) {
    // Walk is the default op, so the four direction tokens only need to set the direction.
    ScriptStep step{ScriptOp::Walk, WalkDirection::Right, 0};
    if (token == "R") step.direction = WalkDirection::Right;
    else if (token == "L") step.direction = WalkDirection::Left;
    else if (token == "U") step.direction = WalkDirection::Up;
    else if (token == "D") step.direction = WalkDirection::Down;
    else if (token == "z") step.op = ScriptOp::MoveBack;
    else if (token[0] == 't' && token.size() > 1 && token.find_first_not_of("0123456789", 1) == std::string::npos) {
      // Read no further than the bound: a longer number is over it however many digits follow.
      int64_t count = 0;
      // Digits stop being read once the count passes the bound, which keeps it from overflowing.
      // For example, "t99999999999" stops after seven digits at 9,999,999.
      for (size_t i = 1; i < token.size() && count <= kMaxScriptTicks; ++i) count = count * 10 + (token[i] - '0');
      // The count is checked against the budget left rather than ticks + count, so the sum never
      // overflows. With 999,990 ticks used, t20 fails because 20 > 10.
      if (count > kMaxScriptTicks - ticks)
        return fail(n, "the script runs more than " + std::to_string(kMaxScriptTicks) + " ticks");
      ticks += count;
      step.op = ScriptOp::Ticks;
      step.count = count;
    } else {
      return fail(n, "expected R, L, U, D, z or tN (N ticks; at most " + std::to_string(kMaxScriptTicks) +
                         " ticks in all)");
    }
    steps.push_back(step);
  }
  return true;
}

bool UsesMoveBack(const std::vector<ScriptStep>& steps) {
  for (const ScriptStep& step : steps)
    if (step.op == ScriptOp::MoveBack) return true;
  return false;
}

void LoadStage(GameState& g, PuzzleHost& host, const StageImage& image) {
  g.stage.image = image;
  ResetStageAttempt(g, host);
}

ScriptResult RunScript(GameState& g, RecordingHost& host, const std::vector<ScriptStep>& steps,
                       const std::function<void()>& afterTick) {
  ScriptResult result;
  for (const ScriptStep& step : steps) {
    switch (step.op) {
      case ScriptOp::Walk:
        // A refused walk is dropped, not queued for later.
        if (MayStartMove(g)) StartMove(g, step.direction);
        else result.refusedStarts += 1;
        break;
      case ScriptOp::MoveBack: MoveBack(g, host); break;
      case ScriptOp::Ticks:
        for (int64_t i = 0; i < step.count; ++i) {
          // The tick is incremented first, so the first PuzzleTick runs as tick 1.
          host.tick += 1;
          PuzzleTick(g, host);
          if (afterTick) afterTick();
        }
        break;
    }
  }
  return result;
}
