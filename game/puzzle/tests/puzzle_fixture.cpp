#include "game/puzzle/tests/puzzle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "formats/stage_text.h"
#include "game/puzzle/tests/body_watch.h"

std::string StageTextOf(const StageLayout& layout) {
  std::ostringstream out;
  out << "world " << layout.world << "\nstart " << layout.row << " " << layout.column << "\n";
  const std::pair<const char*, const std::string*> layers[] = {{"floor", &layout.floor},
                                                               {"wall", &layout.wall},
                                                               {"baggage", &layout.baggage},
                                                               {"ground", &layout.ground},
                                                               {"block1", &layout.block1}};
  for (const auto& [name, rows] : layers) {
    if (rows->empty()) continue;
    out << name << "\n|";
    for (char ch : *rows) out << (ch == '/' ? std::string("\n|") : std::string(1, ch));
    out << "\n";
  }
  return out.str();
}

namespace {

// The pool owns the states it keeps, so none is lost when it goes at exit.
std::vector<std::unique_ptr<GameState>>& Pool() {
  static std::vector<std::unique_ptr<GameState>> pool;
  return pool;
}

GameState* AcquireState() {
  if (Pool().empty()) return new GameState;
  GameState* g = Pool().back().release();
  Pool().pop_back();
  ::new (g) GameState;
  for (StageRecord& slot : g->undoHistory) ClearStageRecord(slot);
  return g;
}

void ReleaseState(GameState* g) { Pool().emplace_back(g); }

}  // namespace

Puzzle::Puzzle(const StageLayout& layout) : g(AcquireState(), ReleaseState) {
  StageImage image{};
  std::string error;
  const std::string text = StageTextOf(layout);
  EXPECT_TRUE(ParseStageText(text, image, &error)) << error << "\n" << text;
  LoadStage(*g, host, image);
}

void Puzzle::Run(const std::string& script) {
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ParseScript(script, steps, &error)) << error;
  refusedStarts += RunScript(*g, host, steps).refusedStarts;
}

std::string Puzzle::RunWatched(const std::string& script) {
  std::vector<ScriptStep> steps;
  std::string error;
  if (!ParseScript(script, steps, &error)) return error;
  std::string fault;
  float lastX = host.playerX, lastZ = host.playerZ;
  for (const ScriptStep& step : steps) {
    refusedStarts += RunScript(*g, host, {step}, [&] {
                       if (!fault.empty()) return;
                       std::string f = BodyFault(*g, host.playerX, host.playerZ);
                       // Only a warp moves the player by more than a tick's walk (Move back comes
                       // between ticks): a step sent back is a jump too.
                       const bool warped = !host.sounds.empty() && host.sounds.back().tick == host.tick &&
                                           host.sounds.back().slot == SE_WARP;
                       if (f.empty() && !warped && (std::abs(host.playerX - lastX) > 0.61f || std::abs(host.playerZ - lastZ) > 0.61f))
                         f = "the player jumps from x " + std::to_string(lastX) + " z " + std::to_string(lastZ) + " to x " +
                             std::to_string(host.playerX) + " z " + std::to_string(host.playerZ);
                       if (!f.empty()) fault = "tick " + std::to_string(host.tick) + ": " + f;
                       lastX = host.playerX, lastZ = host.playerZ;
                     }).refusedStarts;
    lastX = host.playerX, lastZ = host.playerZ;
  }
  return fault;
}

void Puzzle::RunTicks(int n) {
  refusedStarts += RunScript(*g, host, {{ScriptOp::Ticks, WalkDirection::Right, n}}).refusedStarts;
}

std::vector<int64_t> Puzzle::SoundTicks(int slot) const {
  std::vector<int64_t> ticks;
  for (const RecordedSound& s : host.sounds)
    if (s.slot == slot) ticks.push_back(s.tick);
  return ticks;
}

int Puzzle::BaggageCount() const {
  const StageImage& s = g->stage.image;
  int n = 0;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c)
      n += (s.baggage[r][c] > 0) + (s.wall[r][c] > WALL_CAPTURED) + (s.block1[r][c] > FLYING_BAGGAGE);
  return n;
}
