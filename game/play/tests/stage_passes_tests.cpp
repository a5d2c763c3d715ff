// The passes' submissions against the occluder registration.
#include <gtest/gtest.h>

#include <memory>

#include "formats/stage_text.h"
#include "game/game_state.h"
#include "game/play/stage_passes.h"
#include "game/puzzle/model_table.h"
#include "game/puzzle/occluders.h"
#include "game/puzzle/puzzle.h"

namespace {

struct Recorded {
  ModelSubmission s;
  int serial;      // the occluder count after this submission
  bool advanced;   // an occluder drawn without counting (serial advanced by hand)
};

class Recorder : public SubmissionSink {
 public:
  void Submit(const ModelSubmission& s) override {
    if (s.mode == kModeDrawOccluder) ++serial;
    items.push_back({s, serial, false});
  }
  void AdvanceOccluderSerial() override {
    ++serial;
    items.back().advanced = true;
    items.back().serial = serial;
  }
  int serial = 0;
  std::vector<Recorded> items;
};

std::unique_ptr<GameState> Stage(const char* text) {
  auto g = std::make_unique<GameState>();
  std::string error;
  EXPECT_TRUE(ParseStageText(text, g->stage.image, &error)) << error;
  return g;
}

// Walls of every kind, ice, blocks on three levels, captured and thrown baggage, a filled goal.
const char* const kMixed =
    "world 3\nstart 1 1\n"
    "floor\n|-----\n|-GI--\n|-----\n"
    "wall\n|#P.M.\n|.....\n|..#..\n"
    "baggage\n|.....\n|.B...\n"
    "ground\n|#####\n"
    "block1\n|..#..\n|...#.\n"
    "block2\n|.#...\n"
    "block3\n|....#\n";

TEST(StagePasses, MainPassNumbersOccludersAsTheyAreRegistered) {
  auto g = Stage(kMixed);
  g->stage.image.wall[2][0] = 11;     // captured baggage
  g->stage.image.block1[0][0] = 12;   // thrown arrow baggage
  g->stage.anim[0].blockOffsetZ = 3.0f;
  g->stage.goalLayer[1 * kGridSize + 2] = kGoalLayerFilled;
  std::vector<OccluderEntry> registered;
  ListOccluders(*g, registered);

  Recorder main;
  SubmitStagePass(*g, StagePass::Main, {30.0f, 40.0f, 5}, 0.0f, main);
  int counted = 0;
  for (const Recorded& r : main.items) {
    if (r.s.mode != kModeDrawOccluder && !r.advanced) continue;
    ++counted;
    ASSERT_EQ(r.serial, counted);
    ASSERT_LE(counted, static_cast<int>(registered.size()));
    const OccluderEntry& e = registered[counted - 1];
    EXPECT_EQ(r.s.handle, e.model) << counted;
    EXPECT_EQ(r.s.x, e.x) << counted;
    EXPECT_EQ(r.s.y, e.y) << counted;
    EXPECT_EQ(r.s.z, e.z) << counted;
  }
  EXPECT_EQ(counted, static_cast<int>(registered.size()));
  // The filled goal spot is the last occluder; the player comes after every object.
  EXPECT_EQ(registered.back().y, 19.0f);
  const ModelSubmission& player = main.items.back().s;
  EXPECT_EQ(player.handle, 5);
  EXPECT_EQ(player.y, 12.0f);
  EXPECT_EQ(player.category, kCategoryNormal);

  // Ice is translucent and keeps its turn in the main pass; the passable wall draws the wall.
  bool ice = false, passable = false;
  for (const Recorded& r : main.items) {
    if (r.s.handle == 14) ice = r.s.category == kCategoryTranslucent && r.s.mode == kModeDraw;
    if (r.s.x == 0.0f && r.s.z == 12.0f && r.s.y == 12.0f) passable = r.s.handle == CellModelIndex(WORLD_ABANDONED_HOUSES, WALL_SOLID, MODEL_KIND_BLOCK);
  }
  EXPECT_TRUE(ice);
  EXPECT_TRUE(passable);
}

TEST(StagePasses, AnEmptyCellSubmitsNothingInAnyPass) {
  // Every layer's code 0 names a model that draws nothing, in every world; filled goal spots
  // only are drawn. The passes skip empty cells on this.
  for (int world = 0; world < kWorldCount; ++world)
    for (int kind : {MODEL_KIND_BLOCK, MODEL_KIND_FLOOR, MODEL_KIND_BAGGAGE}) {
      const int32_t m = CellModelIndex(world, 0, kind);
      EXPECT_TRUE(m > 0 && m % 10 == 0) << world << " " << kind << " " << m;
    }
  auto g = Stage("world 2\nstart 0 0\nfloor\n|-\n");
  g->stage.anim[5 * kGridSize + 5].offsetX = 3;  // motion values alone draw nothing
  for (StagePass pass : {StagePass::Shadow, StagePass::Reflection, StagePass::Main, StagePass::Instances}) {
    Recorder r;
    SubmitStagePass(*g, pass, PassPlayer{}, -100, r);
    for (const Recorded& item : r.items) EXPECT_EQ(item.s.x, 0.0f) << int(pass);  // the one floor, the player
  }
}

TEST(StagePasses, ShadowReflectionAndInstances) {
  auto g = Stage(kMixed);
  g->stage.goalLayer[1 * kGridSize + 2] = kGoalLayerFilled;
  g->stage.playerHeight() = -3.0f;

  Recorder shadow;
  SubmitStagePass(*g, StagePass::Shadow, {1.0f, 2.0f, 0}, 0.0f, shadow);
  ASSERT_FALSE(shadow.items.empty());
  EXPECT_EQ(shadow.items.front().s.handle, 0);  // the player first
  EXPECT_EQ(shadow.items.front().s.y, 9.0f);
  for (const Recorded& r : shadow.items) {
    EXPECT_EQ(r.s.category, kCategoryShadow);
    EXPECT_EQ(r.s.mode, kModeDraw);
  }
  EXPECT_EQ(shadow.serial, 0);

  // Abandoned Houses cuts at 2.5: no ground, no floor; the goal is reflected at 60; the player always.
  float cut = 0.0f;
  ASSERT_TRUE(ReflectionCutHeight(WORLD_ABANDONED_HOUSES, cut));
  Recorder reflection;
  SubmitStagePass(*g, StagePass::Reflection, {1.0f, 2.0f, 0}, cut, reflection);
  bool goal = false;
  for (const Recorded& r : reflection.items) {
    EXPECT_EQ(r.s.category, kCategoryReflection);
    if (&r != &reflection.items.back()) { EXPECT_GT(r.s.y, cut); }
    goal = goal || r.s.y == 60.0f;
  }
  EXPECT_TRUE(goal);
  EXPECT_EQ(reflection.items.back().s.y, 9.0f);
  EXPECT_FALSE(ReflectionCutHeight(WORLD_SKY, cut));

  Recorder instances;
  SubmitStagePass(*g, StagePass::Instances, {1.0f, 2.0f, 0}, 0.0f, instances);
  for (const Recorded& r : instances.items) {
    EXPECT_EQ(r.s.mode, kModeCharacterInstance);
    EXPECT_EQ(r.s.category, kCategoryCharacter);
    EXPECT_NE(r.s.y, 19.0f);  // no goal layer, no player
  }
  const ModelSubmission p = PlayerInstance(*g, {1.0f, 2.0f, 7});
  EXPECT_EQ(p.mode, kModeCharacterInstance);
  EXPECT_EQ(p.handle, 7);
  EXPECT_EQ(p.y, 9.0f);
}

// Baggage resting under a throw is drawn on the floor, whatever height the throw over its cell has;
// baggage sinking into a hole or the void is drawn that far down.
TEST(StagePasses, BaggageSinksOnlyWhereItSinks) {
  auto g = Stage("world 0\nstart 0 0\nfloor\n|-H.\nbaggage\n|BBB\nblock1\n|\n");
  g->stage.image.block1[0][0] = FlyingCode(BAGGAGE_PLAIN);
  for (int c = 0; c < 3; ++c) g->stage.anim[c].offsetY = -7.2f;
  Recorder main;
  SubmitStagePass(*g, StagePass::Main, {100.0f, 100.0f, 5}, 0.0f, main);
  std::vector<float> bags;
  for (const Recorded& r : main.items)
    if (r.s.handle == CellModelIndex(*g, BAGGAGE_PLAIN, MODEL_KIND_BAGGAGE)) bags.push_back(r.s.y);
  // The crate under the throw, the throw itself a level up, the two sinking crates.
  EXPECT_EQ(bags, (std::vector<float>{12.0f, 24.0f - 7.2f, 12.0f - 7.2f, 12.0f - 7.2f}));
}

}  // namespace
