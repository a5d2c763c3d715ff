#include "formats/model_table.h"

#include <array>

#include "formats/stage_file.h"

namespace {

using Table = std::array<std::string, kModelTableSize>;

// World block entries b + 1 to b + 19 with '#' standing for the world's digit; entries that
// only world 0 fills carry their name without '#'.
constexpr const char* kWorldBlock[19] = {
    "_wall#.glb",        "_wall#place.glb",        "_wall#spring.glb",      "_wallice.glb",
    "_wall#allow_right.glb", "_wall#allow_down.glb", "_wall#allow_left.glb", "_wall#allow_up.glb",
    "_wall#ware.glb",    "chara11.glb",            "_block#allow_right.glb", "_block#allow_down.glb",
    "_block#allow_left.glb", "_block#allow_up.glb", "_wall#magnet.glb",     "_block#allow_none.glb",
    "place.glb",         "_wall#width.glb",        "_wall#height.glb",
};

Table BuildTable() {
  Table t;
  t[0] = "chara.glb";
  for (int i = 1; i <= 9; ++i) t[i] = "chara0" + std::to_string(i) + ".glb";
  t[10] = "chara10.glb";
  for (int w = 0; w < 8; ++w) {
    const int b = 10 + 20 * w;
    for (int k = 1; k <= 19; ++k) {
      std::string name = kWorldBlock[k - 1];
      const size_t hash = name.find('#');
      if (hash != std::string::npos) name[hash] = static_cast<char>('1' + w);
      else if (w != 0) name.clear();
      t[b + k] = name;
    }
  }
  t[30] = "chara12.glb";
  return t;
}

struct KindEntry {
  int8_t value;
  bool addWorld;
};

constexpr KindEntry kBlockKind[18] = {{10, true}, {11, true}, {25, true}, {-11, true}, {0, false}, {0, false},
                                      {0, false}, {0, false}, {0, false}, {11, true},  {0, false}, {26, true},
                                      {21, true}, {22, true}, {23, true}, {24, true},  {-27, false}, {19, true}};
constexpr KindEntry kFloorKind[19] = {{10, true}, {11, true}, {12, true}, {13, true},  {-14, false},
                                      {15, true}, {16, true}, {17, true}, {18, true},  {19, true},
                                      {28, true}, {29, true}, {28, true}, {29, true},  {10, true},
                                      {26, true}, {19, true}, {11, true}, {28, true}};
constexpr KindEntry kBaggageKind[6] = {{10, true}, {26, true}, {21, true}, {22, true}, {23, true}, {24, true}};

}  // namespace

const std::string& ModelTableName(int j) {
  static const Table table = BuildTable();
  static const std::string none;
  return j >= 0 && j < kModelTableSize ? table[j] : none;
}

int32_t CellModelIndex(int world, int code, int kind) {
  const KindEntry* table = nullptr;
  int size = 0;
  switch (kind) {
    case MODEL_KIND_BLOCK: table = kBlockKind, size = 18; break;
    case MODEL_KIND_FLOOR: table = kFloorKind, size = 19; break;
    case MODEL_KIND_BAGGAGE: table = kBaggageKind, size = 6; break;
    default: return 0;
  }
  if (code < 0 || code >= size || world < 0 || world >= kWorldCount) return 0;
  const KindEntry e = table[code];
  if (!e.addWorld) return e.value;
  return e.value >= 0 ? e.value + 20 * world : e.value - 20 * world;
}

int32_t PlayerModelIndex(int motion, int walkFrame) {
  static constexpr int8_t kWalkModels[24] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 20, 20, 30, 30};
  if (motion != 1) return 0;
  return walkFrame >= 0 && walkFrame < 24 ? kWalkModels[walkFrame] : 0;
}
