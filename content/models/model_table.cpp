#include "content/models/model_table.h"

#include <cstdio>
#include <iterator>

namespace {
// World block names with '#' standing for the world's digit.
const char* const kWorldNames[20] = {
    nullptr,
    "_wall#.glb",
    "_wall#place.glb",
    "_wall#spring.glb",
    "_wallice.glb",
    "_wall#allow_right.glb",
    "_wall#allow_down.glb",
    "_wall#allow_left.glb",
    "_wall#allow_up.glb",
    "_wall#ware.glb",
    "chara11.glb",
    "_block#allow_right.glb",
    "_block#allow_down.glb",
    "_block#allow_left.glb",
    "_block#allow_up.glb",
    "_wall#magnet.glb",
    "_block#allow_none.glb",
    "place.glb",
    "_wall#width.glb",
    "_wall#height.glb",
};

bool WorldZeroOnly(int slot) {
  return slot == SLOT_ICE || slot == SLOT_WALK_FRAME || slot == SLOT_GOAL_MARKER;
}
}  // namespace

std::string ModelTableName(int index) {
  if (index < 0 || index >= kModelTableSize) return "";
  if (index == 0) return "chara.glb";
  if (index <= 10) {
    char name[16];
    std::snprintf(name, sizeof name, "chara%02d.glb", index);
    return name;
  }
  if (index == 30) return "chara12.glb";
  const int world = (index - 10) / 20;
  const int slot = (index - 10) % 20;
  if (slot == 0) return "";
  if (WorldZeroOnly(slot) && world != 0) return "";
  std::string name = kWorldNames[slot];
  for (char& c : name)
    if (c == '#') c = static_cast<char>('1' + world);
  return name;
}

int WalkFrameOfEntry(int index) {
  if (index == 0) return -1;
  if (index >= 1 && index <= 10) return index - 1;
  if (index == 20) return 10;
  if (index == 30) return 11;
  return -2;
}

bool IsCharacterModel(int index) { return WalkFrameOfEntry(index) != -2; }

namespace {
struct CellEntry {
  int value;
  bool addWorld;
};
const CellEntry kKind0[] = {{10, true}, {11, true}, {25, true},  {-11, true}, {0, false}, {0, false},
                            {0, false}, {0, false}, {0, false},  {11, true},  {0, false}, {26, true},
                            {21, true}, {22, true}, {23, true},  {24, true},  {-27, false}, {19, true}};
const CellEntry kKind1[] = {{10, true}, {11, true}, {12, true}, {13, true},  {-14, false}, {15, true}, {16, true},
                            {17, true}, {18, true}, {19, true}, {28, true},  {29, true},   {28, true}, {29, true},
                            {10, true}, {26, true}, {19, true}, {11, true},  {28, true}};
const CellEntry kKind2[] = {{10, true}, {26, true}, {21, true}, {22, true}, {23, true}, {24, true}};
}  // namespace

int CellModelIndex(int world, int code, int kind) {
  const CellEntry* table = nullptr;
  int size = 0;
  switch (kind) {
    case 0: table = kKind0; size = static_cast<int>(std::size(kKind0)); break;
    case 1: table = kKind1; size = static_cast<int>(std::size(kKind1)); break;
    case 2: table = kKind2; size = static_cast<int>(std::size(kKind2)); break;
    default: return 0;
  }
  if (code < 0 || code >= size) return 0;
  const CellEntry e = table[code];
  if (!e.addWorld) return e.value;
  return e.value >= 0 ? e.value + 20 * world : e.value - 20 * world;
}
