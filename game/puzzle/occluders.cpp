/*
 * Rebuilds the occluder list from the stage layers and per-cell animation, replacing whatever
 * `out` held, in the renderer's registration order.
 */
#include "game/puzzle/occluders.h"

#include "game/game_state.h"
#include "game/puzzle/model_table.h"

void ListOccluders(const GameState& g, std::vector<OccluderEntry>& out) {
  out.clear();
  const StageImage& s = g.stage.image;
  // Row maps to x and column to z, each offset by dx or dz; height is added to baseHeight.
  auto add = [&](int32_t model, int r, int c, double height, float dx = 0.0f, float dz = 0.0f) {
    out.push_back({model, static_cast<float>(r * g.cellSizeX + dx), static_cast<float>(g.baseHeight + height),
                   static_cast<float>(c * g.cellSizeZ + dz)});
  };
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      const int32_t wall = CellModelIndex(g, s.wall[r][c], MODEL_KIND_BLOCK);
      // A negative wall index is registered by its magnitude.
      if (DrawsModel(wall)) add(wall < 0 ? -wall : wall, r, c, 12.0);
      const CellAnim& a = g.stage.anim[r * kGridSize + c];
      const int32_t b1 = CellModelIndex(g, s.block1[r][c], MODEL_KIND_BLOCK);
      // Layer 1 follows the cell's animation, raised by offsetY and shifted by its block offsets.
      if (b1 > 0 && DrawsModel(b1)) add(b1, r, c, 24.0 + a.offsetY, a.blockOffsetX, a.blockOffsetZ);
      const int32_t b2 = CellModelIndex(g, s.block2[r][c], MODEL_KIND_BLOCK);
      if (b2 > 0 && DrawsModel(b2)) add(b2, r, c, 36.0);
      const int32_t b3 = CellModelIndex(g, s.block3[r][c], MODEL_KIND_BLOCK);
      if (b3 > 0 && DrawsModel(b3)) add(b3, r, c, 48.0);
    }
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      const int32_t goal = CellModelIndex(g, g.stage.goalLayer[r * kGridSize + c], MODEL_KIND_BLOCK);
      // Only negative goal-layer indices register, by magnitude at height 19.
      if (goal < 0) add(-goal, r, c, 19.0);
    }
}
