// The puzzle rules in rooms the fuzzer draws: 144 bytes give a walled room of 12 x 12 cells (one
// byte a cell: its floor, a wall or baggage), the next its start, the rest the player's inputs
// (a walk or a move back, then up to 32 ticks). After every tick the player's body keeps clear,
// nothing jumps, and every wait ends.
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/puzzle/replay.h"
#include "game/puzzle/tests/body_watch.h"

namespace {

constexpr int kRoom = 12;
constexpr int kTop = 10;  // the room's first row and column on the grid
constexpr int kMaxTicks = 3000;

constexpr int8_t kFloors[] = {FLOOR_PLAIN,       FLOOR_PLAIN,     FLOOR_PLAIN,      FLOOR_GOAL,       FLOOR_SPRING,
                              FLOOR_ICE,         FLOOR_ICE,       FLOOR_ONE_WAY_UP, FLOOR_ONE_WAY_LEFT, FLOOR_CRACKED,
                              FLOOR_BELT_UP,     FLOOR_BELT_RIGHT, FLOOR_BELT_DOWN, FLOOR_BELT_LEFT,  FLOOR_HOLE,
                              FLOOR_FILLED_HOLE, FLOOR_CRUMBLING, FLOOR_WARP,       FLOOR_BELT_REVERSAL, FLOOR_NONE};
constexpr int kFloorCount = sizeof kFloors / sizeof kFloors[0];

void DrawRoom(const uint8_t* cells, uint8_t start, StageImage& s) {
  std::memset(&s, 0, sizeof s);
  for (int r = 0; r < kRoom; ++r)
    for (int c = 0; c < kRoom; ++c) {
      const int gr = kTop + r, gc = kTop + c;
      const uint8_t b = cells[r * kRoom + c];
      s.floor[gr][gc] = kFloors[b % kFloorCount];
      if (r == 0 || c == 0 || r == kRoom - 1 || c == kRoom - 1) {
        s.wall[gr][gc] = WALL_SOLID;
        continue;
      }
      // The high bits: mostly nothing, else a wall of some kind or baggage (arrows turned).
      switch (b / kFloorCount % 13) {
        case 0: s.wall[gr][gc] = WALL_SOLID; break;
        case 1: s.wall[gr][gc] = WALL_MAGNET; break;
        case 2: s.wall[gr][gc] = WALL_PASSABLE; break;
        case 3:
        case 4: s.baggage[gr][gc] = BAGGAGE_PLAIN; break;
        case 5: s.baggage[gr][gc] = static_cast<int8_t>(BAGGAGE_ARROW_UP + b % 4); break;
        default: break;
      }
    }
  s.startRow = static_cast<int8_t>(kTop + 1 + start % (kRoom - 2));
  s.startColumn = static_cast<int8_t>(kTop + 1 + start / (kRoom - 2) % (kRoom - 2));
  s.floor[s.startRow][s.startColumn] = FLOOR_PLAIN;
  s.wall[s.startRow][s.startColumn] = WALL_NONE;
  s.baggage[s.startRow][s.startColumn] = BAGGAGE_NONE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kRoom * kRoom + 1) return 0;
  static StageImage image;
  DrawRoom(data, data[kRoom * kRoom], image);
  static const std::unique_ptr<GameState> g(new GameState);
  RecordingHost host;
  host.keepHistory = true;
  LoadStage(*g, host, image);
  RunWatch watch(true);
  std::string fault;
  for (size_t i = kRoom * kRoom + 1; i < size && host.tick < kMaxTicks && fault.empty(); ++i) {
    const uint8_t b = data[i];
    std::vector<ScriptStep> steps;
    if (b % 5 == 4) steps.push_back({ScriptOp::MoveBack, WalkDirection::Up, 0});
    else steps.push_back({ScriptOp::Walk, static_cast<WalkDirection>(b % 5), 0});
    steps.push_back({ScriptOp::Ticks, WalkDirection::Up, 1 + b / 5 % 32});
    watch.Input(steps.front().op == ScriptOp::MoveBack);
    RunScript(*g, host, steps, [&] {
      const std::string f = watch.AfterTick(*g, host);
      if (fault.empty()) fault = f;
    });
    if (g->stage.playerHeight() < 0.0f) break;  // fell: the stage would start again
  }
  if (fault.empty() && g->stage.playerHeight() >= 0.0f) fault = LivenessFault(*g, host.playerX, host.playerZ);
  FuzzCheck(fault.empty(), fault.c_str());
  return 0;
}
