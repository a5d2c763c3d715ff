// The model table, cell models and the occluder registration order.
#include <gtest/gtest.h>

#include "game/puzzle/model_table.h"
#include "game/puzzle/occluders.h"
#include "game/puzzle/tests/puzzle_fixture.h"

namespace {

// Each listed index must give exactly that name, and the indices marked "" must give an empty one.
TEST(ModelTable, Names) {
  const struct {
    int j;
    const char* name;
  } names[] = {{0, "chara.glb"},         {1, "chara01.glb"},          {10, "chara10.glb"},
               {11, "_wall1.glb"},       {14, "_wallice.glb"},        {20, "chara11.glb"},
               {27, "place.glb"},        {29, "_wall1height.glb"},    {30, "chara12.glb"},
               {31, "_wall2.glb"},       {34, ""},                    {40, ""},
               {47, ""},                 {50, ""},                    {151, "_wall8.glb"},
               {164, "_block8allow_up.glb"}, {165, "_wall8magnet.glb"}, {170, ""},
               {171, ""},                {-1, ""}};
  for (const auto& k : names) EXPECT_EQ(ModelTableName(k.j), k.name) << k.j;
  // Counts the empty names over the whole table, while also requiring every name to be at most 29
  // characters long.
  int empty = 0;
  for (int j = 0; j < kModelTableSize; ++j) {
    empty += ModelTableName(j).empty();
    EXPECT_LE(ModelTableName(j).size(), 29u);
  }
  EXPECT_EQ(empty, 4 * 7);  // b + 4, b + 10, b + 17 and b + 20 of every world after Brick Street
}

// Unknown codes, a kind of 3, code -1 and world 8 all give 0. Ice, passable walls and code 16 give
// negative indices.
TEST(ModelTable, CellModelIndex) {
  const struct {
    int world, code, kind, model;
  } cases[] = {
      {0, FLOOR_PLAIN, MODEL_KIND_FLOOR, 11},   {0, FLOOR_GOAL, MODEL_KIND_FLOOR, 12},
      {0, FLOOR_ICE, MODEL_KIND_FLOOR, -14},    {0, FLOOR_HOLE, MODEL_KIND_FLOOR, 10},
      {0, WALL_PASSABLE, MODEL_KIND_BLOCK, -11}, {0, BAGGAGE_PLAIN, MODEL_KIND_BAGGAGE, 26},
      {7, FLOOR_PLAIN, MODEL_KIND_FLOOR, 151},  {7, WALL_MAGNET, MODEL_KIND_BLOCK, 165},
      {7, WALL_PASSABLE, MODEL_KIND_BLOCK, -151}, {7, FLOOR_ICE, MODEL_KIND_FLOOR, -14},
      {7, 16, MODEL_KIND_BLOCK, -27},           {7, BAGGAGE_ARROW_RIGHT, MODEL_KIND_BAGGAGE, 164},
      {3, GROUND_PIT, MODEL_KIND_BLOCK, 71},    {3, 13, MODEL_KIND_BLOCK, 82},
      {0, 19, MODEL_KIND_FLOOR, 0},             {0, 6, MODEL_KIND_BAGGAGE, 0},
      {0, 18, MODEL_KIND_BLOCK, 0},             {0, -1, MODEL_KIND_FLOOR, 0},
      {0, 1, 3, 0},                             {8, FLOOR_PLAIN, MODEL_KIND_FLOOR, 0},
  };
  for (const auto& k : cases)
    EXPECT_EQ(CellModelIndex(k.world, k.code, k.kind), k.model) << k.world << " " << k.code << " " << k.kind;
  // World 0 gives model 0 whatever the second argument. In world 1 the second argument picks the
  // model: 0 gives 1, 21 gives 20 and 23 gives 30.
  EXPECT_EQ(PlayerModelIndex(0, 5), 0);
  EXPECT_EQ(PlayerModelIndex(1, 0), 1);
  EXPECT_EQ(PlayerModelIndex(1, 21), 20);
  EXPECT_EQ(PlayerModelIndex(1, 23), 30);
}

// The wall is at (0, 0) and the passable wall at (0, 1). The block sits on layer 1 at (0, 1), and
// the baggage at (2, 2) is pushed onto the goal at (2, 3). Entries give x as row × 12 and z as
// column × 12.
TEST(Occluders, OrderAndPlaces) {
  Puzzle p({.row = 2, .column = 1, .floor = "----/----/---G", .wall = "#P", .baggage = "//..B", .ground = "", .block1 = ".#", .world = WORLD_ICE_AND_SNOW});
  std::vector<OccluderEntry> list;
  ListOccluders(*p.g, list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].model, 31);  // the wall
  EXPECT_EQ(list[1].model, 31);  // the passable wall, registered with its plain model
  EXPECT_EQ(list[1].z, 12.0f);
  EXPECT_EQ(list[1].y, 12.0f);
  EXPECT_EQ(list[2].model, 31);  // block layer 1
  EXPECT_EQ(list[2].y, 24.0f);

  // Counting host registrations shows that filling the goal triggers exactly one more
  // registration.
  const int before = p.host.registrations;
  p.Run("R t20");  // the goal spot fills: registered again, with the filled spot last
  EXPECT_EQ(p.host.registrations, before + 1);
  // The same vector is reused, so a size of 4 rather than 7 shows that ListOccluders replaces the
  // list instead of appending to it.
  ListOccluders(*p.g, list);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[3].model, 27);
  EXPECT_EQ(list[3].x, 24.0f);
  EXPECT_EQ(list[3].y, 19.0f);
  EXPECT_EQ(list[3].z, 36.0f);
}

}  // namespace
