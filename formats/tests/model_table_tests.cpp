// The model table, written with slot names, gives the very names and handles of the table written
// out in numbers: every entry, every world, code and kind, every walk frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "formats/model_table.h"

namespace {

// A cell model in numbers: the handle in Brick Street, and whether another world moves it on by
// 20 entries a world (a see-through handle, being negative, moves down).
struct Numbered {
  int value;
  bool addWorld;
};

constexpr Numbered kBlockNumbers[18] = {{10, true}, {11, true}, {25, true},  {-11, true}, {0, false}, {0, false},
                                        {0, false}, {0, false}, {0, false},  {11, true},  {0, false}, {26, true},
                                        {21, true}, {22, true}, {23, true},  {24, true},  {-27, false}, {19, true}};
constexpr Numbered kFloorNumbers[19] = {{10, true}, {11, true}, {12, true}, {13, true}, {-14, false}, {15, true},
                                        {16, true}, {17, true}, {18, true}, {19, true}, {28, true},   {29, true},
                                        {28, true}, {29, true}, {10, true}, {26, true}, {19, true},   {11, true},
                                        {28, true}};
constexpr Numbered kBaggageNumbers[6] = {{10, true}, {26, true}, {21, true}, {22, true}, {23, true}, {24, true}};

TEST(ModelTableByName, CellModelsMatchTheNumbers) {
  const struct {
    int kind;
    const Numbered* numbers;
    int size;
  } kinds[] = {{MODEL_KIND_BLOCK, kBlockNumbers, 18}, {MODEL_KIND_FLOOR, kFloorNumbers, 19},
               {MODEL_KIND_BAGGAGE, kBaggageNumbers, 6}};
  for (const auto& k : kinds)
    for (int world = -1; world <= kWorldCount; ++world)
      for (int code = -1; code <= k.size; ++code) {
        int32_t expected = 0;
        if (world >= 0 && world < kWorldCount && code >= 0 && code < k.size) {
          const Numbered n = k.numbers[code];
          expected = !n.addWorld ? n.value : n.value >= 0 ? n.value + 20 * world : n.value - 20 * world;
        }
        EXPECT_EQ(CellModelIndex(world, code, k.kind), expected)
            << "kind " << k.kind << " world " << world << " code " << code;
      }
  for (int kind : {-1, 3}) EXPECT_EQ(CellModelIndex(WORLD_BRICK_STREET, FLOOR_PLAIN, kind), 0) << kind;
}

TEST(ModelTableByName, NamesMatchTheNumbers) {
  // Entries 11 to 29, Brick Street's block; another world's block 20 entries a world further on
  // has its number plus one for the first digit 1 and leaves Brick Street's own entries empty.
  const char* const kBrickStreet[19] = {
      "_wall1.glb",           "_wall1place.glb",        "_wall1spring.glb",       "_wallice.glb",
      "_wall1allow_right.glb", "_wall1allow_down.glb",  "_wall1allow_left.glb",   "_wall1allow_up.glb",
      "_wall1ware.glb",       "chara11.glb",            "_block1allow_right.glb", "_block1allow_down.glb",
      "_block1allow_left.glb", "_block1allow_up.glb",   "_wall1magnet.glb",       "_block1allow_none.glb",
      "place.glb",            "_wall1width.glb",        "_wall1height.glb"};
  const int kBrickStreetOnly[] = {4, 10, 17};
  std::string expected[kModelTableSize];
  expected[0] = "chara.glb";
  for (int i = 1; i <= 9; ++i) expected[i] = "chara0" + std::to_string(i) + ".glb";
  expected[10] = "chara10.glb";
  expected[30] = "chara12.glb";
  for (int w = 0; w < kWorldCount; ++w)
    for (int k = 1; k <= 19; ++k) {
      std::string name = kBrickStreet[k - 1];
      if (w != 0) {
        if (std::find(std::begin(kBrickStreetOnly), std::end(kBrickStreetOnly), k) != std::end(kBrickStreetOnly))
          name.clear();
        else
          name[name.find('1')] = char('1' + w);
      }
      expected[10 + 20 * w + k] = name;
    }
  for (int j = 0; j < kModelTableSize; ++j) EXPECT_EQ(ModelTableName(j), expected[j]) << j;
}

TEST(ModelTableByName, WalkFramesMatchTheNumbers) {
  const int32_t kWalk[24] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 20, 20, 30, 30};
  for (int motion : {0, 1, 2})
    for (int frame = -1; frame <= 24; ++frame) {
      const int32_t expected = motion == 1 && frame >= 0 && frame < 24 ? kWalk[frame] : 0;
      EXPECT_EQ(PlayerModelIndex(motion, frame), expected) << motion << " " << frame;
    }
  for (int j = -1; j <= kModelTableSize; ++j) {
    const bool walk = (j >= 1 && j <= 10) || j == 20 || j == 30;
    EXPECT_EQ(IsCharacterModel(j), walk || j == 0) << j;
    EXPECT_EQ(WalkFrameOfModel(j) >= 0, walk) << j;
  }
  for (int f = 0; f < 12; ++f) EXPECT_EQ(WalkFrameOfModel(kWalk[2 * f]), f) << f;
}

}  // namespace
