/*
 * Turns the game's stage grid into draw-list submissions and drives the 3-D frame. PassWriter
 * walks each cell's layers (ground, floor, wall, baggage and three block levels) and submits them
 * with the category and mode of a shadow, main or reflection pass; filled goal spots follow once
 * all cells are done. BuildStageScene sets a fixed camera, registers the occluders and submits
 * character instances. DrawStageFrame3D renders the shadow list, the backdrop, the opaque list and
 * the see-through list in that order. The renderer's occluderSerial is reset before each pass and
 * advanced as counted objects are met.
 */
#include "render/stage_scene.h"

#include <string>
#include <vector>

#include "archive/libarc.h"
#include "game/game_state.h"
#include "game/puzzle/model_table.h"
#include "game/puzzle/occluders.h"
#include "render/draw_lists.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/model_loader.h"
#include "render/orbit_camera.h"

namespace {

// Entries 1 to 10, 20 and 30 of the model table are walk frames. They are loaded only for motion
// 1; otherwise an empty model takes their place.
bool IsWalkFrame(int j) { return (j >= 1 && j <= 10) || j == 20 || j == 30; }

// A result of CellModelIndex that draws a model (0 and multiples of 10 draw nothing).
bool Draws(int32_t m) { return m != 0 && m % 10 != 0; }

// Truncates toward zero: 89.9 becomes 89 and -0.5 becomes 0.
int32_t Whole(float angle) { return static_cast<int32_t>(angle); }

// How one pass submits: the category and mode of each kind of object.
struct PassRules {
  int32_t category;
  bool main;  // occluders counted, see-through floors
  bool reflection;
  // Compared with the object's height before baseHeight is added. Because the test is written as
  // !(h > cut), a NaN cut drops every object.
  float cut;
};

class PassWriter {
 public:
  PassWriter(const GameState& g, PassRules rules) : g_(g), rules_(rules) {}

  // One object at height `h` above the base; skipped in the reflection pass when not above the cut.
  void Put(int32_t model, double x, double h, double z, int32_t mode, int32_t category, int32_t az = 0,
           int32_t ax = 0, int32_t ay = 0) {
    // h is measured from baseHeight. With a cut of 12, a wall at 12 is dropped and a first block
    // at 24 is kept.
    if (rules_.reflection && !(h > rules_.cut)) return;
    SubmitModel(model, category, static_cast<float>(x), static_cast<float>(g_.baseHeight + h), static_cast<float>(z),
                mode, az, ax, ay);
  }

  // An object the main pass counts as an occluder, but draws as a plain object (its serial is
  // advanced by hand so the next occluder meets its own box).
  void PutCounted(int32_t model, double x, double h, double z) {
    Put(model, x, h, z, SUBMIT_DRAW, rules_.category);
    // Only the main pass advances the serial here. The shadow and reflection passes submit the
    // object without counting it.
    if (rules_.main && g_pDXSystem != nullptr) g_pDXSystem->occluderSerial += 1;
  }

  void Cell(int row, int col) {
    const StageImage& s = g_.stage.image;
    const CellAnim& a = g_.stage.anim[row * kGridSize + col];
    // Rows run along x and columns along z, each scaled by the game's cell size.
    const double x = row * g_.cellSizeX, z = col * g_.cellSizeZ;
    const int32_t category = rules_.category;
    const int32_t occluder = rules_.main ? SUBMIT_DRAW_OCCLUDER : SUBMIT_DRAW;

    // The layers sit 12 apart: ground at -12, floor at 0, wall and baggage at 12, and blocks at
    // 24, 36 and 48 above the base.
    const int32_t ground = CellModelIndex(g_, s.ground[row][col], MODEL_KIND_BLOCK);
    if (ground > 0 && Draws(ground)) Put(ground, x, -12, z, SUBMIT_DRAW, category);

    const int32_t floor = CellModelIndex(g_, s.floor[row][col], MODEL_KIND_FLOOR);
    // A negative floor index marks a see-through floor. The main pass draws its positive model in
    // the translucent category, and the other passes draw it as a plain object of the pass's
    // category.
    if (Draws(floor)) {
      if (floor > 0) {
        Put(floor, x, 0, z, SUBMIT_DRAW, category, Whole(a.floorAngleZ), Whole(a.floorAngleX), Whole(a.floorAngleY));
      } else if (rules_.main) {
        Put(-floor, x, 0, z, SUBMIT_DRAW, DRAW_CATEGORY_TRANSLUCENT, Whole(a.floorAngleZ), Whole(a.floorAngleX),
            Whole(a.floorAngleY));
      } else {
        Put(-floor, x, 0, z, SUBMIT_DRAW, category);
      }
    }

    const int8_t wallCode = s.wall[row][col];
    const int32_t wall = CellModelIndex(g_, wallCode, MODEL_KIND_BLOCK);
    if (Draws(wall)) {
      // Captured walls, codes WALL_CAPTURED+1 to +5, are drawn plainly but counted. Other walls
      // are submitted as occluders in the main pass. Both drop the model's sign.
      if (wallCode >= WALL_CAPTURED + 1 && wallCode <= WALL_CAPTURED + 5) PutCounted(wall < 0 ? -wall : wall, x, 12, z);
      else Put(wall < 0 ? -wall : wall, x, 12, z, occluder, category);
    }

    const int32_t bag = CellModelIndex(g_, s.baggage[row][col], MODEL_KIND_BAGGAGE);
    if (bag > 0 && Draws(bag)) Put(bag, x + a.offsetX, 12 + a.offsetY, z + a.offsetZ, SUBMIT_DRAW, category);

    const int8_t block1Code = s.block1[row][col];
    const int32_t block1 = CellModelIndex(g_, block1Code, MODEL_KIND_BLOCK);
    if (block1 > 0 && Draws(block1)) {
      const double bx = x + a.blockOffsetX, bz = z + a.blockOffsetZ, bh = 24 + a.offsetY;
      // A first block whose code is above FLYING_BAGGAGE is counted the same way. Its position
      // follows the cell's block offsets and its vertical offset.
      if (block1Code >= FLYING_BAGGAGE + 1) PutCounted(block1, bx, bh, bz);
      else Put(block1, bx, bh, bz, occluder, category);
    }
    const int32_t block2 = CellModelIndex(g_, s.block2[row][col], MODEL_KIND_BLOCK);
    if (block2 > 0 && Draws(block2)) Put(block2, x, 36, z, occluder, category);
    const int32_t block3 = CellModelIndex(g_, s.block3[row][col], MODEL_KIND_BLOCK);
    if (block3 > 0 && Draws(block3)) Put(block3, x, 48, z, occluder, category);
  }

  // Filled goal spots, after every cell: they close the occluder registration.
  void Goal(int row, int col) {
    const int32_t goal = CellModelIndex(g_, g_.stage.goalLayer[row * kGridSize + col], MODEL_KIND_BLOCK);
    // A goal is drawn only for a negative index that draws. For example, -15 draws model 15, while
    // 5, -20 and 0 draw nothing.
    if (goal >= 0 || !Draws(goal)) return;
    const double x = row * g_.cellSizeX, z = col * g_.cellSizeZ;
    // The reflection pass raises the goal to 60, so it passes any cut below 60. The other passes
    // place it at 19.
    Put(-goal, x, rules_.reflection ? 60 : 19, z, rules_.main ? SUBMIT_DRAW_OCCLUDER : SUBMIT_DRAW, rules_.category);
  }

 private:
  const GameState& g_;
  PassRules rules_;
};

// The player is placed from the renderer's position rather than the grid, at the stage's player
// height plus 12, with no baseHeight added.
void SubmitPlayer(const GameState& g, int motion, int32_t category) {
  const dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr) return;
  SubmitModel(PlayerModelIndex(motion, g.walkFrame), category, r->playerX, g.stage.playerHeight() + 12.0f, r->playerZ,
              SUBMIT_DRAW, 0, 0, 0);
}

// Every cell's objects as character instances (the world effects place themselves by them).
void SubmitInstances(const GameState& g) {
  const StageImage& s = g.stage.image;
  dxsystem_dx11* r = g_pDXSystem;
  // Uses the same heights and offsets as PassWriter but no pass rules. Every drawing layer is
  // submitted as a character instance, with the floor and wall models made positive.
  auto put = [&](int32_t model, double x, double h, double z) {
    SubmitModel(model, DRAW_CATEGORY_CHARACTER, static_cast<float>(x), static_cast<float>(g.baseHeight + h),
                static_cast<float>(z), SUBMIT_CHARACTER_INSTANCE, 0, 0, 0);
  };
  for (int row = 0; row < kGridSize; ++row)
    for (int col = 0; col < kGridSize; ++col) {
      const CellAnim& a = g.stage.anim[row * kGridSize + col];
      const double x = row * g.cellSizeX, z = col * g.cellSizeZ;
      const int32_t ground = CellModelIndex(g, s.ground[row][col], MODEL_KIND_BLOCK);
      if (ground > 0 && Draws(ground)) put(ground, x, -12, z);
      const int32_t floor = CellModelIndex(g, s.floor[row][col], MODEL_KIND_FLOOR);
      if (Draws(floor)) put(floor < 0 ? -floor : floor, x, 0, z);
      const int32_t wall = CellModelIndex(g, s.wall[row][col], MODEL_KIND_BLOCK);
      if (Draws(wall)) put(wall < 0 ? -wall : wall, x, 12, z);
      // The serial is advanced for captured walls and for flying baggage whether or not their
      // model draws.
      if (s.wall[row][col] >= WALL_CAPTURED + 1 && s.wall[row][col] <= WALL_CAPTURED + 5) r->occluderSerial += 1;
      const int32_t bag = CellModelIndex(g, s.baggage[row][col], MODEL_KIND_BAGGAGE);
      if (bag > 0 && Draws(bag)) put(bag, x + a.offsetX, 12 + a.offsetY, z + a.offsetZ);
      const int32_t block1 = CellModelIndex(g, s.block1[row][col], MODEL_KIND_BLOCK);
      if (block1 > 0 && Draws(block1)) put(block1, x + a.blockOffsetX, 24 + a.offsetY, z + a.blockOffsetZ);
      if (s.block1[row][col] >= FLYING_BAGGAGE + 1) r->occluderSerial += 1;
      const int32_t block2 = CellModelIndex(g, s.block2[row][col], MODEL_KIND_BLOCK);
      if (block2 > 0 && Draws(block2)) put(block2, x, 36, z);
      const int32_t block3 = CellModelIndex(g, s.block3[row][col], MODEL_KIND_BLOCK);
      if (block3 > 0 && Draws(block3)) put(block3, x, 48, z);
    }
}

// Empties the main and see-through lists by resetting their counts.
void EmptyLists(dxsystem_dx11& r) {
  r.mainCount = 0;
  r.seeThroughCount = 0;
}

}  // namespace

bool LoadModelTableEntry(int j, int motion) {
  if (IsWalkFrame(j) && motion != 1) {
    AppendEmptyModel();
    return true;
  }
  const std::string& name = ModelTableName(j);
  // An empty table name still goes through LoadModel, with an empty path.
  if (name.empty()) return LoadModel("");
  libarc arc;
  const std::string file = arc.Extract(name);
  bool ok = false;
  // When extraction yields no file, an empty model is appended and the entry reports false, so
  // afterEach sees the failure.
  if (file.empty()) AppendEmptyModel();  // a name the archive refuses
  else ok = LoadModel(file);
  arc.Release();
  return ok;
}

// afterEach, when set, is called after every entry with its index and result. A failed entry does
// not stop the loop.
void LoadModelTable(int motion, const std::function<void(int, bool)>& afterEach) {
  for (int j = 0; j < kModelTableSize; ++j) {
    const bool loaded = LoadModelTableEntry(j, motion);
    if (afterEach) afterEach(j, loaded);
  }
}

void RegisterStageOccluders(const GameState& g) {
  // Occluders are reset first, so each registration starts from an empty set.
  ResetOccluders();
  std::vector<OccluderEntry> entries;
  ListOccluders(g, entries);
  for (const OccluderEntry& e : entries)
    SubmitModel(e.model, DRAW_CATEGORY_NORMAL, e.x, e.y, e.z, SUBMIT_REGISTER_OCCLUDER, 0, 0, 0);
}

void BuildStageScene(const GameState& g, int motion) {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr) return;
  // Fixed starting camera of yaw, pitch and target zoom. At the end, zoomCurrent is snapped to the
  // target so the view does not zoom in from elsewhere.
  r->cameraYaw = 6.245f;
  r->cameraPitch = -0.82899976f;
  r->zoomTarget = -150.0f;
  r->stageWorld = g.stage.image.world;
  ClearScene();
  UpdateViewAndLight();
  BeginMainPass();
  ClearCharacterInstances();
  // The lists are emptied both before and after occluder registration, so registration submissions
  // do not stay in the lists with the character instances that follow.
  EmptyLists(*r);
  RegisterStageOccluders(g);
  EmptyLists(*r);
  SubmitModel(PlayerModelIndex(motion, g.walkFrame), DRAW_CATEGORY_CHARACTER, r->playerX,
              g.stage.playerHeight() + 12.0f, r->playerZ, SUBMIT_CHARACTER_INSTANCE, 0, 0, 0);
  SubmitInstances(g);
  BeginMainPass();
  UpdateOrbitCamera();
  r->zoomCurrent = r->zoomTarget;
}

void SubmitStagePass(const GameState& g, StagePass pass, int motion, float cutHeight) {
  // The main and reflection flags come from the pass. Shadow and reflection passes then replace
  // the normal category with their own.
  PassRules rules{DRAW_CATEGORY_NORMAL, pass == StagePass::Main, pass == StagePass::Reflection, cutHeight};
  if (pass == StagePass::Shadow) rules.category = DRAW_CATEGORY_SHADOW;
  if (pass == StagePass::Reflection) rules.category = DRAW_CATEGORY_REFLECTION;
  // The shadow pass submits the player before the cells; the other passes submit it after every
  // cell and goal.
  if (pass == StagePass::Shadow) SubmitPlayer(g, motion, rules.category);
  PassWriter writer(g, rules);
  for (int row = 0; row < kGridSize; ++row)
    for (int col = 0; col < kGridSize; ++col) writer.Cell(row, col);
  for (int row = 0; row < kGridSize; ++row)
    for (int col = 0; col < kGridSize; ++col) writer.Goal(row, col);
  if (pass != StagePass::Shadow) SubmitPlayer(g, motion, rules.category);
}

void DrawStageFrame3D(const GameState& g, int motion) {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr) return;
  gpu::DeviceContext* ctx = r->m_pImmediateContext;
  UpdateOrbitCamera();
  ClearScene();
  UpdateViewAndLight();
  BeginShadowPass();
  // The serial is reset before each pass's submissions, so the count in each pass starts from
  // zero.
  r->occluderSerial = 0;
  if (ctx != nullptr) ctx->OMSetBlendState(r->defaultBlendState, nullptr, 0xFFFFFFFFu);
  EmptyLists(*r);
  SubmitStagePass(g, StagePass::Shadow, motion);
  RenderDrawList(DRAW_PASS_SHADOW_MAP);
  r->occluderSerial = 0;
  BeginMainPass();
  if (ctx != nullptr) ctx->OMSetBlendState(r->defaultBlendState, nullptr, 0xFFFFFFFFu);
  float nearPlane = 0, farPlane = 0;
  r->camera.GetNearFar(&nearPlane, &farPlane);
  // The backdrop uses texture slot 10 plus the stage's world number and is drawn before the opaque
  // objects.
  DrawBackdrop(10 + g.stage.image.world);
  r->occluderSerial = 0;
  EmptyLists(*r);
  SubmitStagePass(g, StagePass::Main, motion);
  RenderDrawList(DRAW_PASS_OPAQUE);
  // The view, projection, world and combined matrices are saved before the see-through list and
  // restored after it, so changes that list makes do not carry into later drawing.
  r->savedView = r->currentView;
  r->savedProjection = r->currentProjection;
  r->savedWorld = r->currentWorld;
  r->savedWorldViewProjection = r->currentWorldViewProjection;
  if (ctx != nullptr) {
    // See-through objects draw with the snowfall alpha blend and the post-process raster state,
    // and both stay bound after the frame.
    ctx->OMSetBlendState(r->snowfall.snowAlphaBlendState, nullptr, 0xFFFFFFFFu);
    ctx->RSSetState(r->postProcess.postRasterState);
  }
  RenderDrawList(DRAW_PASS_SEE_THROUGH);
  r->currentView = r->savedView;
  r->currentProjection = r->savedProjection;
  r->currentWorld = r->savedWorld;
  r->currentWorldViewProjection = r->savedWorldViewProjection;
}
