#include "formats/model_table.h"

#include "formats/worlds.h"

namespace {

using Table = std::array<std::string, kModelTableSize>;

// The world block's files by slot, '#' standing for the world's digit (world + 1). A name
// without '#' is Brick Street's only: the other worlds leave that slot empty, and so does every
// world the walk-frame slot, which the character's list fills.
constexpr std::array<const char*, kWorldBlockSize> kSlotFiles = [] {
  std::array<const char*, kWorldBlockSize> f{};
  f[SLOT_BLOCK] = "_wall#.glb";
  f[SLOT_GOAL] = "_wall#place.glb";
  f[SLOT_SPRING] = "_wall#spring.glb";
  f[SLOT_ICE] = "_wallice.glb";
  f[SLOT_ONE_WAY_UP] = "_wall#allow_right.glb";
  f[SLOT_ONE_WAY_LEFT] = "_wall#allow_down.glb";
  f[SLOT_ONE_WAY_DOWN] = "_wall#allow_left.glb";
  f[SLOT_ONE_WAY_RIGHT] = "_wall#allow_up.glb";
  f[SLOT_CRACKED] = "_wall#ware.glb";
  f[SLOT_ARROW_UP] = "_block#allow_right.glb";
  f[SLOT_ARROW_LEFT] = "_block#allow_down.glb";
  f[SLOT_ARROW_DOWN] = "_block#allow_left.glb";
  f[SLOT_ARROW_RIGHT] = "_block#allow_up.glb";
  f[SLOT_MAGNET] = "_wall#magnet.glb";
  f[SLOT_BAGGAGE] = "_block#allow_none.glb";
  f[SLOT_GOAL_MARKER] = "place.glb";
  f[SLOT_BELT_ROWS] = "_wall#width.glb";
  f[SLOT_BELT_COLUMNS] = "_wall#height.glb";
  return f;
}();

// "chara.glb" for the resting pose, "chara01.glb" to "chara12.glb" for the walk frames.
std::string CharacterFile(int walkFrame) {
  if (walkFrame < 0) return "chara.glb";
  const int n = walkFrame + 1;
  return std::string("chara") + char('0' + n / 10) + char('0' + n % 10) + ".glb";
}

Table BuildTable() {
  Table t;
  t[kRestingModel] = CharacterFile(-1);
  for (int f = 0; f < int(kWalkFrameModels.size()); ++f) t[kWalkFrameModels[f]] = CharacterFile(f);
  for (int w = 0; w < kWorldCount; ++w) {
    for (int slot = SLOT_BLOCK; slot < kWorldBlockSize; ++slot) {
      if (!kSlotFiles[slot]) continue;
      std::string name = kSlotFiles[slot];
      const size_t hash = name.find('#');
      if (hash != std::string::npos) name[hash] = static_cast<char>('1' + w);
      else if (w != WORLD_BRICK_STREET) name.clear();
      t[WorldEntry(w, slot)] = name;
    }
  }
  return t;
}

// What a cell code draws: nothing, or a slot's model of the stage's world, or of Brick Street's
// block in every world; see-through or not.
enum class Source : int8_t { None, StageWorld, BrickStreet };

struct CellModel {
  Source source;
  int8_t slot;
  bool seeThrough;
};

constexpr CellModel kNothing{Source::None, SLOT_BASE, false};
constexpr CellModel Own(WorldSlot s) { return {Source::StageWorld, int8_t(s), false}; }
constexpr CellModel OwnSeeThrough(WorldSlot s) { return {Source::StageWorld, int8_t(s), true}; }
constexpr CellModel SharedSeeThrough(WorldSlot s) { return {Source::BrickStreet, int8_t(s), true}; }

// By code: ground, wall and block layers share one table.
constexpr CellModel kBlockKind[] = {
    Own(SLOT_BASE),                      // 0: none
    Own(SLOT_BLOCK),                     // 1: wall, ground or block
    Own(SLOT_MAGNET),                    // 2: magnet
    OwnSeeThrough(SLOT_BLOCK),           // 3: wall the player passes
    kNothing, kNothing, kNothing, kNothing, kNothing,
    Own(SLOT_BLOCK),                     // 9: ground around a broken floor
    kNothing,
    Own(SLOT_BAGGAGE),                   // 11 to 15: baggage held by a magnet or thrown
    Own(SLOT_ARROW_UP), Own(SLOT_ARROW_LEFT), Own(SLOT_ARROW_DOWN), Own(SLOT_ARROW_RIGHT),
    SharedSeeThrough(SLOT_GOAL_MARKER),  // 16: a goal spot that holds baggage
    Own(SLOT_CRACKED),
};

// By FloorCode.
constexpr CellModel kFloorKind[] = {
    Own(SLOT_BASE),         Own(SLOT_BLOCK),          Own(SLOT_GOAL),           Own(SLOT_SPRING),
    SharedSeeThrough(SLOT_ICE),
    Own(SLOT_ONE_WAY_UP),   Own(SLOT_ONE_WAY_LEFT),   Own(SLOT_ONE_WAY_DOWN),   Own(SLOT_ONE_WAY_RIGHT),
    Own(SLOT_CRACKED),
    Own(SLOT_BELT_ROWS),    Own(SLOT_BELT_COLUMNS),   Own(SLOT_BELT_ROWS),      Own(SLOT_BELT_COLUMNS),
    Own(SLOT_BASE),         // hole
    Own(SLOT_BAGGAGE),      // filled hole
    Own(SLOT_CRACKED),      // crumbling
    Own(SLOT_BLOCK),        // warp
    Own(SLOT_BELT_ROWS),    // belt reversal
};

// By BaggageCode.
constexpr CellModel kBaggageKind[] = {Own(SLOT_BASE),     Own(SLOT_BAGGAGE),    Own(SLOT_ARROW_UP),
                                      Own(SLOT_ARROW_LEFT), Own(SLOT_ARROW_DOWN), Own(SLOT_ARROW_RIGHT)};

static_assert(std::size(kBlockKind) == 18 && std::size(kFloorKind) == 19 && std::size(kBaggageKind) == 6);

int32_t HandleOf(const CellModel& m, int world) {
  if (m.source == Source::None) return 0;
  const int32_t j = WorldEntry(m.source == Source::StageWorld ? world : WORLD_BRICK_STREET, m.slot);
  return m.seeThrough ? -j : j;
}

}  // namespace

const std::string& ModelTableName(int j) {
  static const Table table = BuildTable();
  static const std::string none;
  return j >= 0 && j < kModelTableSize ? table[j] : none;
}

int32_t CellModelIndex(int world, int code, int kind) {
  const CellModel* table = nullptr;
  int size = 0;
  switch (kind) {
    case MODEL_KIND_BLOCK: table = kBlockKind, size = int(std::size(kBlockKind)); break;
    case MODEL_KIND_FLOOR: table = kFloorKind, size = int(std::size(kFloorKind)); break;
    case MODEL_KIND_BAGGAGE: table = kBaggageKind, size = int(std::size(kBaggageKind)); break;
    default: return 0;
  }
  if (code < 0 || code >= size || !IsWorld(world)) return 0;
  return HandleOf(table[code], world);
}

int32_t PlayerModelIndex(int motion, int walkFrame) {
  // walkFrame counts two steps to each frame.
  constexpr int kSteps = 2 * int(kWalkFrameModels.size());
  if (motion != 1) return kRestingModel;
  return walkFrame >= 0 && walkFrame < kSteps ? kWalkFrameModels[walkFrame / 2] : kRestingModel;
}
