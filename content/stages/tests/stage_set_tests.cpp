// The shipped stages: every stage file is a valid, resting stage, and its solution, replayed
// through the puzzle rules, clears it, the player's body kept clear and every wait ending.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "formats/stage_text.h"
#include "game/puzzle/replay.h"
#include "game/puzzle/tests/body_watch.h"

namespace {

// Checks the stage files stored under MARV3_STAGE_SOURCES: each stage text must parse and pass
// StartProblem's resting-start checks. Each stage's solution script is replayed tick by tick under
// a RunWatch and must fill every goal without a fall, a refused walk or a fault. Seeded random
// play per stage must also raise no watch fault, and a final test checks the set as a whole. All
// three suites read stages through LoadStageText, so a missing file fails as "missing" rather than
// as a parse error.
constexpr int kMainStages = 100;
// Stages 1..kMainStages are the main run and kMainStages+1..kStages are the extra stages treated
// apart in the set-wide test.
constexpr int kStages = 110;

// Builds the source path with a zero-padded three-digit number, e.g. n = 7 with "txt" gives
// ".../stage007.txt".
std::string StagePath(int n, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "stage%03d.%s", n, extension);
  return std::string(MARV3_STAGE_SOURCES) + "/" + name;
}

// Reads the whole file as raw bytes; returns false only when the file cannot be opened, leaving
// `text` untouched.
bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

bool LoadStageText(int n, StageImage& image, std::string& error) {
  std::string text;
  if (!ReadText(StagePath(n, "txt"), text)) {
    error = "missing";
    return false;
  }
  return ParseStageText(text, image, &error);
}

// Depends on the belt floor codes being contiguous from FLOOR_BELT_UP to FLOOR_BELT_LEFT.
bool IsBelt(int floor) { return floor >= FLOOR_BELT_UP && floor <= FLOOR_BELT_LEFT; }

// What keeps a stage from being played from a resting start, or "" when nothing does.
std::string StartProblem(const StageImage& s) {
  if (s.world < 0 || s.world >= kWorldCount) return "world out of range";
  const int sr = s.startRow, sc = s.startColumn;
  if (!InGrid(sr, sc)) return "no start cell";
  const int startFloor = s.floor[sr][sc];
  // A warp is rejected as well as a hole or missing floor, since standing on it at the start would
  // move the player.
  if (startFloor == FLOOR_NONE || startFloor == FLOOR_HOLE || startFloor == FLOOR_WARP) return "start cell not on a floor";
  if (s.wall[sr][sc] != WALL_NONE || s.baggage[sr][sc] != BAGGAGE_NONE) return "start cell taken";
  int goals = 0, bags = 0;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      goals += s.floor[r][c] == FLOOR_GOAL;
      // Baggage codes of zero or below count as empty cells.
      if (s.baggage[r][c] <= 0) continue;
      ++bags;
      // Within the cells the rules visit, not sinking, not carried off, not taken by a magnet.
      if (r < 2 || c < 2 || r > kGridSize - 3 || c > kGridSize - 3) return "baggage at the grid's border";
      const int f = s.floor[r][c];
      if (f == FLOOR_NONE || f == FLOOR_HOLE) return "baggage sinks at the start";
      if (s.wall[r][c] != WALL_NONE) return "baggage inside a wall";
      // The belt's push direction as a row/column step; for non-belt floors both stay 0 and IsBelt
      // below keeps the check off.
      const int dr = f == FLOOR_BELT_UP ? -1 : f == FLOOR_BELT_DOWN ? 1 : 0;
      const int dc = f == FLOOR_BELT_LEFT ? -1 : f == FLOOR_BELT_RIGHT ? 1 : 0;
      // A belt only counts as running when the cell it pushes into is free of wall and baggage and
      // is not the player's start; a belt pointing at a blocked cell is allowed.
      if (IsBelt(f) && s.wall[r + dr][c + dc] == WALL_NONE && s.baggage[r + dr][c + dc] == BAGGAGE_NONE &&
          (r + dr != sr || c + dc != sc))
        return "baggage on a running belt";
      // Any magnet wall in the four orthogonal neighbours would pull the baggage at the first
      // tick.
      if (s.wall[r - 1][c] == WALL_MAGNET || s.wall[r + 1][c] == WALL_MAGNET || s.wall[r][c - 1] == WALL_MAGNET ||
          s.wall[r][c + 1] == WALL_MAGNET)
        return "baggage beside a magnet";
    }
  if (goals == 0) return "no goal spot";
  // More baggage than goals is allowed; fewer would make the stage impossible to clear.
  if (bags < goals) return "fewer baggage than goal spots";
  return "";
}

class ShippedStage : public testing::TestWithParam<int> {};

TEST_P(ShippedStage, IsValidAndItsSolutionClearsIt) {
  const int n = GetParam();
  StageImage image{};
  std::string error;
  ASSERT_TRUE(LoadStageText(n, image, error)) << StagePath(n, "txt") << ": " << error;
  EXPECT_EQ(StartProblem(image), "");

  std::string script;
  ASSERT_TRUE(ReadText(StagePath(n, "solution"), script)) << StagePath(n, "solution");
  std::vector<ScriptStep> steps;
  ASSERT_TRUE(ParseScript(script, steps, &error)) << error;
  // The shipped solution must reach the goal without ever moving back.
  EXPECT_FALSE(UsesMoveBack(steps));
  auto g = std::make_unique<GameState>();
  RecordingHost host;
  host.keepHistory = false;
  LoadStage(*g, host, image);
  bool fell = false;
  std::string fault;
  RunWatch watch(true);
  ScriptResult result;
  // Steps run one at a time so the watch hears of each walk or move back before it runs; Ticks
  // steps are waiting, not input, and are not reported.
  for (const ScriptStep& step : steps) {
    if (step.op != ScriptOp::Ticks) watch.Input(step.op == ScriptOp::MoveBack);
    // The callback runs after every tick: a negative player height marks a fall, and only the
    // first fault the watch reports is kept.
    result.refusedStarts += RunScript(*g, host, {step}, [&] {
                              fell |= g->stage.playerHeight() < 0.0f;
                              const std::string f = watch.AfterTick(*g, host);
                              if (fault.empty()) fault = f;
                            }).refusedStarts;
  }
  EXPECT_EQ(fault, "");
  EXPECT_FALSE(fell);
  EXPECT_EQ(result.refusedStarts, 0) << "a walk given while a move still runs";
  // Cleared means every goal spot is filled; the tick count in the message shows how far the
  // replay got.
  EXPECT_EQ(g->goalFilled, g->goalTotal) << "not cleared after " << host.tick << " ticks";
}

// testing::Range excludes its end, so this covers stages 1 through kStages.
INSTANTIATE_TEST_SUITE_P(Stages, ShippedStage, testing::Range(1, kStages + 1));

// Random play: walks in every direction at every timing, waits and moves back, checked for the
// player's body and for waits that never end. Stages where baggage moves by itself (belts, ice,
// springs) or the player is moved (warps) get more walks.
class RandomPlay : public testing::TestWithParam<int> {};

TEST_P(RandomPlay, KeepsThePlayersBodyClear) {
  const int n = GetParam();
  StageImage image{};
  std::string error;
  ASSERT_TRUE(LoadStageText(n, image, error)) << error;
  // Any belt, ice, spring, warp or belt-reversal floor makes the stage lively and earns 12 random
  // walks instead of 2.
  bool lively = false;
  for (const auto& row : image.floor)
    for (int8_t f : row)
      lively |= IsBelt(f) || f == FLOOR_ICE || f == FLOOR_SPRING || f == FLOOR_WARP || f == FLOOR_BELT_REVERSAL;
  auto g = std::make_unique<GameState>();
  RecordingHost host;
  // Seeding from the stage number makes each stage's random play repeat exactly from run to run.
  uint32_t seed = 2654435761u * static_cast<uint32_t>(n);
  // Linear congruential step; the high bits are taken before reducing to [0, range).
  const auto next = [&](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  std::string script, fault;
  const int walks = lively ? 12 : 2;
  // Play stops at the first fault, so `script` then holds the actions since the last load that led
  // to it.
  for (int walk = 0; walk < walks && fault.empty(); ++walk) {
    LoadStage(*g, host, image);
    script.clear();
    RunWatch watch(true);
    for (int action = 0; action < 300 && fault.empty(); ++action) {
      std::vector<ScriptStep> steps;
      // About one action in ten is a move back; the rest are walks in a random direction.
      if (next(10) == 0) {
        steps.push_back({ScriptOp::MoveBack, WalkDirection::Up, 0});
        script += "z ";
      } else {
        const uint32_t d = next(4);
        steps.push_back({ScriptOp::Walk, static_cast<WalkDirection>(d), 0});
        script += "UDLR"[d];
        script += ' ';
      }
      // Each action is followed by 1 to 25 ticks, so walks land at every point of a running move.
      const int64_t ticks = 1 + next(25);
      steps.push_back({ScriptOp::Ticks, WalkDirection::Up, ticks});
      script += 't';
      script += std::to_string(ticks);
      script += ' ';
      // The watch is told before the steps run whether this input is a move back.
      watch.Input(steps.front().op == ScriptOp::MoveBack);
      RunScript(*g, host, steps, [&] {
        const std::string f = watch.AfterTick(*g, host);
        if (fault.empty()) fault = f;
      });
      // After a fall the stage, watch and script restart, so the reported script always replays
      // from a fresh load.
      if (g->stage.playerHeight() < 0.0f) {
        LoadStage(*g, host, image);
        watch = RunWatch(true);
        script.clear();
      }
    }
  }
  EXPECT_EQ(fault, "") << "stage " << n << " after the script: " << script;
}

INSTANTIATE_TEST_SUITE_P(Stages, RandomPlay, testing::Range(1, kStages + 1));

// The set as a whole: the main stages run through the eight worlds in order, the extra stages
// mix them, and together they hold every code of every layer.
TEST(StageSet, RunsThroughTheWorldsAndHoldsEveryKindOfCell) {
  std::set<int> floors, walls, bags, mainWorlds, extraWorlds;
  bool ground = false, block[3] = {};
  int lastWorld = 0;
  for (int n = 1; n <= kStages; ++n) {
    StageImage s{};
    std::string error;
    ASSERT_TRUE(LoadStageText(n, s, error)) << "stage " << n << ": " << error;
    if (n <= kMainStages) {
      // Main stages may stay in a world or move on but never return to a lower world number.
      EXPECT_GE(s.world, lastWorld) << "stage " << n << " goes back to an earlier world";
      lastWorld = s.world;
      mainWorlds.insert(s.world);
    } else {
      extraWorlds.insert(s.world);
    }
    for (int r = 0; r < kGridSize; ++r)
      for (int c = 0; c < kGridSize; ++c) {
        floors.insert(s.floor[r][c]);
        walls.insert(s.wall[r][c]);
        bags.insert(s.baggage[r][c]);
        ground |= s.ground[r][c] != 0;
        block[0] |= s.block1[r][c] != 0;
        block[1] |= s.block2[r][c] != 0;
        block[2] |= s.block3[r][c] != 0;
      }
  }
  // The main stages together must visit every one of the kWorldCount worlds.
  EXPECT_EQ(mainWorlds.size(), static_cast<size_t>(kWorldCount));
  EXPECT_GE(extraWorlds.size(), 4u);
  // Every code from FLOOR_NONE to FLOOR_BELT_REVERSAL must appear in some stage; the loop relies
  // on the codes being contiguous, as do the wall and baggage loops below.
  for (int f = FLOOR_NONE; f <= FLOOR_BELT_REVERSAL; ++f) EXPECT_TRUE(floors.count(f)) << "floor code " << f;
  for (int w = WALL_NONE; w <= WALL_PASSABLE; ++w) EXPECT_TRUE(walls.count(w)) << "wall code " << w;
  for (int b = BAGGAGE_NONE; b <= BAGGAGE_ARROW_RIGHT; ++b) EXPECT_TRUE(bags.count(b)) << "baggage code " << b;
  // The ground layer and each of the three block layers must be non-zero in at least one cell of
  // some stage.
  EXPECT_TRUE(ground && block[0] && block[1] && block[2]);
}

}  // namespace

