/*
 * Builds the model submissions for one render pass over the stage grid. SubmitStagePass binds a
 * PassWriter to the pass, cut height and sink, then visits every cell in row-major order through
 * Cell. Except in the Instances pass, it visits every cell a second time through Goal. The player
 * is submitted first in the shadow pass, last in the reflection and main passes, and not at all in
 * the instance pass. The order of these calls fixes the order of the submissions and of the
 * occluder-serial advances made between them.
 */
#include "game/play/stage_passes.h"

#include "game/game_state.h"
#include "game/puzzle/model_table.h"

namespace {

// The height of one level: the ground below the floor, walls and baggage, then the block layers.
constexpr double kLevel = kCellSize;

// Writes one pass. It holds references to the game state and the sink, so both must outlive the
// writer.
class PassWriter {
 public:
  // Picks the pass's default category. Every StagePass value has a case; the member's initializer,
  // kCategoryNormal, applies only to a value outside them.
  PassWriter(const GameState& g, StagePass pass, float cut, SubmissionSink& sink)
      : g_(g), pass_(pass), cut_(cut), sink_(sink) {
    switch (pass) {
      case StagePass::Shadow: category_ = kCategoryShadow; break;
      case StagePass::Reflection: category_ = kCategoryReflection; break;
      case StagePass::Main: category_ = kCategoryNormal; break;
      case StagePass::Instances: category_ = kCategoryCharacter; break;
    }
  }

  // Layers go up one kLevel each: ground at -kLevel, floor at 0, wall and baggage at kLevel, then
  // block1, block2 and block3 at 2, 3 and 4 times kLevel.
  void Cell(int r, int c) {
    const StageImage& s = g_.stage.image;
    // Code 0 of every layer draws nothing (most of the grid).
    if ((s.ground[r][c] | s.floor[r][c] | s.wall[r][c] | s.baggage[r][c] | s.block1[r][c] | s.block2[r][c] |
         s.block3[r][c]) == 0)
      return;
    // The animation array is flat and row-major. For example, row 2, column 5 reads index 2 *
    // kGridSize + 5.
    const CellAnim& a = g_.stage.anim[r * kGridSize + c];
    // The row sets x and the column sets z.
    const double x = r * g_.cellSizeX, z = c * g_.cellSizeZ;

    // Ground, 12 below the floor: positive results only.
    const int32_t ground = CellModelIndex(g_, s.ground[r][c], MODEL_KIND_BLOCK);
    if (ground > 0 && DrawsModel(ground)) Put(ground, x, -kLevel, z, Mode(false));

    const int32_t floor = CellModelIndex(g_, s.floor[r][c], MODEL_KIND_FLOOR);
    if (DrawsModel(floor)) {
      // A negative floor index is drawn as its absolute value. In the main pass it is translucent
      // and rotated. In other passes it keeps the pass category and is not rotated. A positive
      // index is always rotated by the cell's floor angles.
      const bool turned = floor > 0 || pass_ == StagePass::Main;
      const int32_t category = floor < 0 && pass_ == StagePass::Main ? kCategoryTranslucent : category_;
      Put(floor < 0 ? -floor : floor, x, 0.0, z, Mode(false), category, turned ? &a : nullptr);
    }

    const int wallCode = s.wall[r][c];
    const int32_t wall = CellModelIndex(g_, wallCode, MODEL_KIND_BLOCK);
    if (DrawsModel(wall)) {
      // Wall codes 11 to 15 use the plain draw mode and advance the occluder serial instead. Other
      // walls in the main pass use the occluder mode.
      const bool captured = wallCode >= 11 && wallCode <= 15;
      Put(wall < 0 ? -wall : wall, x, kLevel, z, Mode(!captured), category_, nullptr, captured);
    }

    // Baggage on the ground takes the cell's height offset only while it sinks: a throw over the
    // cell uses the same offset for its own height.
    const int32_t bag = CellModelIndex(g_, s.baggage[r][c], MODEL_KIND_BAGGAGE);
    const bool sinks = s.floor[r][c] == FLOOR_NONE || s.floor[r][c] == FLOOR_HOLE;
    // For example, with the floor a hole and offsetY = -3, the baggage stands at kLevel - 3. On
    // any other floor it stays at kLevel.
    if (bag > 0 && DrawsModel(bag)) Put(bag, x + a.offsetX, kLevel + (sinks ? a.offsetY : 0.0f), z + a.offsetZ, Mode(false));

    const int block1Code = s.block1[r][c];
    const int32_t block1 = CellModelIndex(g_, block1Code, MODEL_KIND_BLOCK);
    if (block1 > 0 && DrawsModel(block1)) {
      // Block1 codes from 11 up are treated like captured walls: plain mode plus a serial advance.
      // Every block1 follows the cell's block offsets and its height offset.
      const bool flying = block1Code >= 11;
      Put(block1, x + a.blockOffsetX, 2 * kLevel + a.offsetY, z + a.blockOffsetZ, Mode(!flying), category_, nullptr,
          flying);
    }
    const int32_t block2 = CellModelIndex(g_, s.block2[r][c], MODEL_KIND_BLOCK);
    // Block2 and block3 ignore the cell's animation and use the occluder mode in the main pass.
    if (block2 > 0 && DrawsModel(block2)) Put(block2, x, 3 * kLevel, z, Mode(true));
    const int32_t block3 = CellModelIndex(g_, s.block3[r][c], MODEL_KIND_BLOCK);
    if (block3 > 0 && DrawsModel(block3)) Put(block3, x, 4 * kLevel, z, Mode(true));
  }

  // Filled goal spots come after every cell, as the occluders are registered.
  void Goal(int r, int c) {
    // Only a negative model index is drawn, at its absolute value. The height is fixed and differs
    // between the reflection pass and the other passes.
    const uint8_t layer = g_.stage.goalLayer[r * kGridSize + c];
    if (layer == 0) return;  // no filled goal spot
    const int32_t goal = CellModelIndex(g_, layer, MODEL_KIND_BLOCK);
    if (goal >= 0) return;
    const double y = pass_ == StagePass::Reflection ? 60.0 : 19.0;
    Put(-goal, r * g_.cellSizeX, y, c * g_.cellSizeZ, Mode(true));
  }

  // Submits straight to the sink, skipping Put. The base height and the reflection cut do not
  // apply here. The height is the stage's player height plus kLevel.
  void Player(const PassPlayer& p) {
    sink_.Submit({p.model, category_, p.x, static_cast<float>(g_.stage.playerHeight() + kLevel), p.z, kModeDraw, 0, 0, 0});
  }

 private:
  // Every model in the Instances pass is a character instance. Otherwise only an occluder in the
  // main pass gets the occluder mode.
  int32_t Mode(bool occluder) const {
    if (pass_ == StagePass::Instances) return kModeCharacterInstance;
    return occluder && pass_ == StagePass::Main ? kModeDrawOccluder : kModeDraw;
  }

  // A negative category means the pass's own category. Put is the only place that adds the base
  // height.
  void Put(int32_t handle, double x, double y, double z, int32_t mode, int32_t category = -1,
           const CellAnim* turn = nullptr, bool countsOccluder = false) {
    const double height = g_.baseHeight + y;
    // Only models strictly above the cut survive in the reflection pass. For example, with a cut
    // of 4, a height of exactly 4 is dropped. A NaN height also fails the test.
    if (pass_ == StagePass::Reflection && !(height > cut_)) return;
    ModelSubmission s{handle, category < 0 ? category_ : category, static_cast<float>(x), static_cast<float>(height),
                      static_cast<float>(z), mode, 0, 0, 0};
    if (turn != nullptr) {
      s.angleZ = static_cast<int32_t>(turn->floorAngleZ);
      s.angleX = static_cast<int32_t>(turn->floorAngleX);
      s.angleY = static_cast<int32_t>(turn->floorAngleY);
    }
    sink_.Submit(s);
    // Captured and thrown baggage is registered as an occluder but drawn plainly.
    if (countsOccluder && (pass_ == StagePass::Main || pass_ == StagePass::Instances)) sink_.AdvanceOccluderSerial();
  }

  const GameState& g_;
  StagePass pass_;
  float cut_;
  SubmissionSink& sink_;
  int32_t category_ = kCategoryNormal;
};

}  // namespace

// Instances skips the goal spots, and Shadow puts the player before the cells.
void SubmitStagePass(const GameState& g, StagePass pass, const PassPlayer& player, float cutHeight,
                     SubmissionSink& sink) {
  PassWriter w(g, pass, cutHeight, sink);
  if (pass == StagePass::Shadow) w.Player(player);
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) w.Cell(r, c);
  if (pass != StagePass::Instances)
    for (int r = 0; r < kGridSize; ++r)
      for (int c = 0; c < kGridSize; ++c) w.Goal(r, c);
  if (pass == StagePass::Reflection || pass == StagePass::Main) w.Player(player);
}

// Uses the same place as the Player method, with the character category and instance mode.
ModelSubmission PlayerInstance(const GameState& g, const PassPlayer& player) {
  return {player.model, kCategoryCharacter, player.x, static_cast<float>(g.stage.playerHeight() + kLevel), player.z,
          kModeCharacterInstance, 0, 0, 0};
}

// Returns false for every other world and leaves cut unchanged.
bool ReflectionCutHeight(int world, float& cut) {
  switch (world) {
    case WORLD_BRICK_STREET: cut = 4.0f; return true;
    case WORLD_ABANDONED_HOUSES: cut = 2.5f; return true;
    case WORLD_CRYSTAL_PALACE: cut = -1.5f; return true;
    default: return false;
  }
}
