#include "game/puzzle/tests/puzzle_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "formats/stage_text.h"

std::string StageTextOf(const StageSpec& spec) {
  std::ostringstream out;
  out << "world " << spec.world << "\nstart " << spec.row << " " << spec.column << "\n";
  const std::pair<const char*, const std::string*> layers[] = {{"floor", &spec.floor},
                                                               {"wall", &spec.wall},
                                                               {"baggage", &spec.baggage},
                                                               {"ground", &spec.ground},
                                                               {"block1", &spec.block1}};
  for (const auto& [name, rows] : layers) {
    if (rows->empty()) continue;
    out << name << "\n|";
    for (char ch : *rows) out << (ch == '/' ? std::string("\n|") : std::string(1, ch));
    out << "\n";
  }
  return out.str();
}

namespace {

std::vector<GameState*>& Pool() {
  static std::vector<GameState*> pool;
  return pool;
}

GameState* AcquireState() {
  if (Pool().empty()) return new GameState;
  GameState* g = Pool().back();
  Pool().pop_back();
  ::new (g) GameState;
  for (StageRecord& slot : g->undoHistory) ClearStageRecord(slot);
  return g;
}

void ReleaseState(GameState* g) { Pool().push_back(g); }

}  // namespace

Puzzle::Puzzle(const StageSpec& spec) : g(AcquireState(), ReleaseState) {
  StageImage image{};
  std::string error;
  const std::string text = StageTextOf(spec);
  EXPECT_TRUE(ParseStageText(text, image, &error)) << error << "\n" << text;
  LoadStage(*g, host, image);
}

void Puzzle::Run(const std::string& script) {
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ParseScript(script, steps, &error)) << error;
  refusedStarts += RunScript(*g, host, steps).refusedStarts;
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
