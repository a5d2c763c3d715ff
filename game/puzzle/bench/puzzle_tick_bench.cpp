// PuzzleTick on a full 60 x 60 stage: every cell floored, a border of walls, baggage, belts,
// ice, springs, holes, magnets and goal spots spread over it, the player walking to and fro.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/puzzle/replay.h"

namespace {

// About one cell in 30 holds baggage, as in a large hand-made stage; belts, ice, springs, holes,
// magnets, goal spots and blocks are spread among them.
void BuildStage(StageImage& s) {
  s = StageImage{};
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      const bool border = r == 0 || c == 0 || r == kGridSize - 1 || c == kGridSize - 1;
      s.floor[r][c] = FLOOR_PLAIN;
      if (border) s.wall[r][c] = WALL_SOLID;
      if (border || r < 3) continue;
      const int k = (r * 7 + c * 13) % 61;
      if (k < 2) s.baggage[r][c] = k == 0 ? BAGGAGE_ARROW_UP : BAGGAGE_PLAIN;
      if (k == 2 || k == 3) s.floor[r][c] = FLOOR_GOAL;
      if (k == 4) s.floor[r][c] = FLOOR_ICE;
      if (k == 5) s.floor[r][c] = FLOOR_BELT_RIGHT;
      if (k == 6) s.floor[r][c] = FLOOR_BELT_DOWN;
      if (k == 7) s.floor[r][c] = FLOOR_SPRING;
      if (k == 8) s.floor[r][c] = FLOOR_HOLE;
      if (k == 9) s.wall[r][c] = WALL_MAGNET;
      if (k == 10) s.wall[r][c] = WALL_SOLID;
      if (k == 11) s.block2[r][c] = BLOCK_SOLID;
    }
  s.startRow = 1;
  s.startColumn = 1;
}

void BM_PuzzleTick(benchmark::State& state) {
  auto g = std::make_unique<GameState>();
  RecordingHost host;
  StageImage image;
  BuildStage(image);
  LoadStage(*g, host, image);
  const WalkDirection circuit[] = {WalkDirection::Right, WalkDirection::Left};
  int64_t n = 0;
  // Run the history round once, so that the measure is not of the system mapping its pages.
  for (; n < 100 * 20; ++n) {
    if (MayStartMove(*g)) StartMove(*g, circuit[(n / 20) % 2]);
    PuzzleTick(*g, host);
  }
  for (auto _ : state) {
    if (MayStartMove(*g)) StartMove(*g, circuit[(n / 20) % 2]);
    PuzzleTick(*g, host);
    ++n;
    if (host.sounds.size() > 4096) host.sounds.clear();
  }
  state.SetItemsProcessed(n);
}
BENCHMARK(BM_PuzzleTick);

// A whole attempt replayed from the stage start: 500 moves of 20 ticks.
void BM_ReplayAttempt(benchmark::State& state) {
  auto g = std::make_unique<GameState>();
  RecordingHost host;
  StageImage image;
  BuildStage(image);
  std::vector<ScriptStep> steps;
  std::string script;
  for (int i = 0; i < 250; ++i) script += "R t20 L t20 ";
  ParseScript(script, steps, nullptr);
  for (auto _ : state) {
    host = RecordingHost();
    LoadStage(*g, host, image);
    RunScript(*g, host, steps);
    benchmark::DoNotOptimize(g->stepCount);
  }
}
BENCHMARK(BM_ReplayAttempt)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
