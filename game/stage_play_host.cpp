/*
 * Adapts the play layer's host calls to the global renderer g_pDXSystem, the main game window, the
 * joystick and sound. While no renderer exists, the float accessors fall back to spare_ and most
 * methods return without acting. Scene building runs PrepareScene, then submissions through this
 * object as SubmissionSink, then FinishSceneBuild. StartWorld builds the stage world's effect
 * data, TickWorld advances it, and RenderFrame draws the shadow, reflection, main and see-through
 * passes plus the world effects. Frame pacing, scenes and messages are forwarded to the
 * StagePlayShell.
 */
#include "game/stage_play_host.h"

#include "formats/record_messages.h"
#include "game/game_state.h"
#include "game/puzzle/model_table.h"
#include "platform/window/window.h"
#include "render/draw_lists.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/pictures.h"
#include "render/joystick.h"
#include "render/orbit_camera.h"
#include "render/text_draw.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "sound/sound.h"

// These checks keep the play layer's category and mode values equal to the renderer's, so Submit
// can pass ModelSubmission fields to SubmitModel without translating them.
static_assert(kCategoryNormal == DRAW_CATEGORY_NORMAL && kCategoryCharacter == DRAW_CATEGORY_CHARACTER &&
              kCategoryShadow == DRAW_CATEGORY_SHADOW && kCategoryTranslucent == DRAW_CATEGORY_TRANSLUCENT &&
              kCategoryReflection == DRAW_CATEGORY_REFLECTION);
static_assert(kModeCharacterInstance == SUBMIT_CHARACTER_INSTANCE && kModeRegisterOccluder == SUBMIT_REGISTER_OCCLUDER &&
              kModeDraw == SUBMIT_DRAW && kModeDrawOccluder == SUBMIT_DRAW_OCCLUDER);

namespace {

// The Abandoned Houses' dust steps this far a tick; the snowflakes age this much a frame.
constexpr float kRuinsDustStep = 0.05549978f;
constexpr float kSnowflakeAgeStep = 0.2f;

// Sets the blend state with no blend factor and a full sample mask. It does nothing while the
// immediate context is null.
void BindBlend(dxsystem_dx11& r, gpu::BlendState* state) {
  if (r.m_pImmediateContext != nullptr) r.m_pImmediateContext->OMSetBlendState(state, nullptr, 0xFFFFFFFFu);
}

}  // namespace

RendererPlayHost::RendererPlayHost(StagePlayShell& shell, const GameState& g, SaveData& record)
    : shell_(shell), g_(g), record_(record) {}

bool RendererPlayHost::HasRenderer() const { return g_pDXSystem != nullptr; }
bool RendererPlayHost::HasDevice() const { return g_pDXSystem != nullptr && g_pDXSystem->m_pDevice != nullptr; }

// Without a renderer, every accessor here returns the same spare_ field, so a write through one is
// seen through the others. Callers still get a writable float instead of a dangling reference.
float& RendererPlayHost::PlayerX() { return g_pDXSystem ? g_pDXSystem->playerX : spare_; }
float& RendererPlayHost::PlayerZ() { return g_pDXSystem ? g_pDXSystem->playerZ : spare_; }
float& RendererPlayHost::CameraYaw() { return g_pDXSystem ? g_pDXSystem->cameraYaw : spare_; }
float& RendererPlayHost::CameraPitch() { return g_pDXSystem ? g_pDXSystem->cameraPitch : spare_; }
float& RendererPlayHost::ZoomTarget() { return g_pDXSystem ? g_pDXSystem->zoomTarget : spare_; }
float& RendererPlayHost::ZoomCurrent() { return g_pDXSystem ? g_pDXSystem->zoomCurrent : spare_; }
float& RendererPlayHost::PlayerFacing() { return g_pDXSystem ? g_pDXSystem->playerFacing : spare_; }

void RendererPlayHost::SetCameraTarget(float x, float y, float z) {
  if (g_pDXSystem) g_pDXSystem->cameraTarget = {x, y, z};
}

void RendererPlayHost::StopCameraDrag() {
  if (g_pDXSystem) g_pDXSystem->rightDragActive = 0;
}

// A missing renderer reports a 0 x 0 back buffer.
int32_t RendererPlayHost::BackBufferWidth() const { return g_pDXSystem ? g_pDXSystem->screenWidth : 0; }
int32_t RendererPlayHost::BackBufferHeight() const { return g_pDXSystem ? g_pDXSystem->screenHeight : 0; }

void RendererPlayHost::PlaySe(int slot) { ::PlaySe(slot); }

// Clears the renderer's occluders, refills occluders_ from the game state, and registers each
// entry with zero angles in the register-occluder mode.
void RendererPlayHost::RegisterOccluders(const GameState& g) {
  if (!g_pDXSystem) return;
  ResetOccluders();
  ListOccluders(g, occluders_);
  for (const OccluderEntry& e : occluders_)
    SubmitModel(e.model, DRAW_CATEGORY_NORMAL, e.x, e.y, e.z, SUBMIT_REGISTER_OCCLUDER, 0, 0, 0);
}

void RendererPlayHost::Submit(const ModelSubmission& s) {
  SubmitModel(s.handle, s.category, s.x, s.y, s.z, s.mode, s.angleZ, s.angleX, s.angleY);
}

// RenderFrame sets this serial back to zero before each pass, so it counts only within one pass.
void RendererPlayHost::AdvanceOccluderSerial() {
  if (g_pDXSystem) ++g_pDXSystem->occluderSerial;
}

// The stage world is stored first because the passes dispatch on it. Occluders, character
// instances and both draw counts are then emptied, so submissions made before FinishSceneBuild
// start from nothing.
void RendererPlayHost::PrepareScene() {
  if (!g_pDXSystem) return;
  g_pDXSystem->stageWorld = g_.stage.image.world;  // the passes dispatch to this world's draws
  ClearScene();
  UpdateViewAndLight();
  BeginMainPass();
  ResetOccluders();
  ClearCharacterInstances();
  g_pDXSystem->mainCount = g_pDXSystem->seeThroughCount = 0;
}

// Rebinds the main pass after the submissions and refreshes the orbit camera.
void RendererPlayHost::FinishSceneBuild() {
  if (!g_pDXSystem) return;
  BeginMainPass();
  UpdateOrbitCamera();
}

// World effects need a renderer, the record's effects option switched on, and a world unit that
// draws for this world.
bool RendererPlayHost::WorldEffects(int world) const {
  return g_pDXSystem != nullptr && record_.effects != 0 && WorldUnitDraws(*g_pDXSystem, world);
}

void RendererPlayHost::StartWorld(int world) {
  if (!WorldEffects(world)) return;
  dxsystem_dx11& r = *g_pDXSystem;
  const StageImage& s = g_.stage.image;
  // The old ground mask is released before the new one is built from the stage image.
  if (world == WORLD_BRICK_STREET || world == WORLD_ABANDONED_HOUSES) {
    ReleaseGroundMaskTexture(r);
    UpdateGroundMaskTexture(r, s);
  }
  if (world == WORLD_BRICK_STREET || world == WORLD_ABANDONED_HOUSES || world == WORLD_CRYSTAL_PALACE)
    UpdateGoalSpotTexture(r, s);
  if (world == WORLD_ABANDONED_HOUSES) RuinsCollectPuddleCells(r, s);
  if (world == WORLD_ICE_AND_SNOW) {
    // The goal-spot model is looked up for the goal floor before SnowUpdateMaps runs.
    r.snow.goalSpotModel = CellModelIndex(g_, FLOOR_GOAL, MODEL_KIND_FLOOR);
    SnowUpdateMaps(r, s);
  }
  if (world == WORLD_UNDERWATER) UnderwaterPlaceKelp(r, s);
  if (world == WORLD_BRICK_STREET) {
    BrickScanFloorEdges(r, s);
    BrickBuildWaterfalls(r, s);
  }
  // The count is the occluder box count over five, truncated: for example, 23 boxes give 4.6,
  // which becomes 4.
  if (world == WORLD_SKY) SkySpawnRings(r, static_cast<int32_t>(r.occluderBoxCount / 5.0));
}

// Each call advances the water time by one kTickStep, while the droplets advance by ticksThisFrame
// steps; for example, 3 ticks give 3 * kTickStep. The brick and sky worlds copy the game's
// animation clock first.
void RendererPlayHost::TickWorld(int world, int ticksThisFrame) {
  if (!WorldEffects(world)) return;
  dxsystem_dx11& r = *g_pDXSystem;
  switch (world) {
    case WORLD_BRICK_STREET:
      r.brick.animClock = g_.animClock;
      BrickAdvanceWaterTime(r, kTickStep);
      BrickUpdateDroplets(r, static_cast<float>(ticksThisFrame) * kTickStep);
      break;
    case WORLD_SCRAP:
      ScrapUpdateTime(r, kTickStep);
      ScrapUpdateParticles(r, kTickStep);
      break;
    case WORLD_ABANDONED_HOUSES:
      // The dust is told whether the player is moving, which is true when either velocity
      // component is non-zero.
      RuinsUpdateParticles(r, kRuinsDustStep, g_.moveVelocityX != 0.0 || g_.moveVelocityZ != 0.0);
      RuinsRespawnParticles(r, kTickStep);
      break;
    case WORLD_SKY:
      r.sky.animClock = g_.animClock;
      SkyUpdateRings(r, kExactSixth);
      SkySimulateParticles(r, kExactSixth);
      break;
    case WORLD_DARK_ZONE: DarkUpdateLights(r, kExactSixth); break;
    case WORLD_CRYSTAL_PALACE:
      CrystalUpdateItems(r, kExactSixth);
      CrystalUpdateParticles(r);
      break;
    case WORLD_UNDERWATER: UnderwaterUpdateParticles(r, kTickStep); break;
    default: break;
  }
}

// There is no renderer check here, so callers must have one, as RenderFrame ensures. The counts
// are reset for each pass, and the player model comes from the record's motion and the current
// walk frame.
void RendererPlayHost::SubmitPass(StagePass pass, float cutHeight) {
  dxsystem_dx11& r = *g_pDXSystem;
  r.mainCount = r.seeThroughCount = 0;
  const PassPlayer player{r.playerX, r.playerZ, PlayerModelIndex(record_.motion, g_.walkFrame)};
  SubmitStagePass(g_, pass, player, cutHeight, *this);
}

// Draws one frame in a fixed order: shadow map, then an optional reflection, then the main opaque
// pass, the see-through list, and the world effects. It ends in BeginScene2.
void RendererPlayHost::RenderFrame(int64_t tickTotal) {
  if (!g_pDXSystem) return;
  dxsystem_dx11& r = *g_pDXSystem;
  const int world = g_.stage.image.world;
  const bool fx = WorldEffects(world);
  const float height = g_.stage.playerHeight();

  UpdateOrbitCamera();
  ClearScene();
  UpdateViewAndLight();
  BeginShadowPass();
  r.occluderSerial = 0;
  BindBlend(r, r.defaultBlendState);
  SubmitPass(StagePass::Shadow, 0.0f);
  RenderDrawList(DRAW_PASS_SHADOW_MAP);

  float cut = 0.0f;
  if (fx && ReflectionCutHeight(world, cut)) {
    // The eye is mirrored across the water plane. For example, with the plane at 2 and the eye at
    // y 10, the mirrored eye sits at -6, looking at the player's position on the plane. The
    // reflection is drawn only if its target begins.
    const float plane = kViewTargetHeight - cut;
    const xm::float3 eye{r.orbitEye.x, 2.0f * plane - r.orbitEye.y, r.orbitEye.z};
    r.brick.reflectionViewMatrix = xm::LookAtLH(eye, {r.playerX, plane, r.playerZ}, {0, 1, 0});
    if (BeginReflectionTarget(r, world)) {
      r.occluderSerial = 0;
      SubmitPass(StagePass::Reflection, cut);
      RenderDrawList(DRAW_PASS_OPAQUE);
    }
  }

  r.occluderSerial = 0;
  BeginMainPass();
  if (fx) {
    if (world == WORLD_UNDERWATER) UnderwaterBeginScene(r);
    if (world == WORLD_SCRAP) PostProcessBeginScene(r);
    if (world == WORLD_SKY) SkyBeginScene(r);
    // Footsteps update only on every eighth tick total, such as 0, 8 and 16.
    if (world == WORLD_ICE_AND_SNOW && tickTotal % 8 == 0) SnowUpdateFootsteps(r, kExactSixth, {r.playerX, 12.0f, r.playerZ});
  }
  BindBlend(r, r.defaultBlendState);
  float nearPlane = 0, farPlane = 0;
  r.camera.GetNearFar(&nearPlane, &farPlane);
  DrawBackdrop(BackdropSlot(world));
  r.occluderSerial = 0;
  SubmitPass(StagePass::Main, 0.0f);
  RenderDrawList(DRAW_PASS_OPAQUE);

  // The main pass's matrices are saved here and restored after the see-through list and the
  // underwater post effect. This way the water, snow, sky and ruins draws below start from the
  // main view whatever the steps in between changed.
  r.savedView = r.currentView;
  r.savedProjection = r.currentProjection;
  r.savedWorld = r.currentWorld;
  r.savedWorldViewProjection = r.currentWorldViewProjection;
  if (fx && (world == WORLD_BRICK_STREET || world == WORLD_ABANDONED_HOUSES || world == WORLD_CRYSTAL_PALACE)) CopySceneForWater(r);
  if (fx && world == WORLD_CRYSTAL_PALACE) {
    CrystalDrawParticles(r);
    CrystalDrawLightShafts(r);
    CrystalDrawCaustics(r);
    CrystalDrawBloom(r);
  }
  // The see-through list is drawn with the snowfall alpha blend and the post-process raster state.
  BindBlend(r, r.snowfall.snowAlphaBlendState);
  if (r.m_pImmediateContext != nullptr) r.m_pImmediateContext->RSSetState(r.postProcess.postRasterState);
  RenderDrawList(DRAW_PASS_SEE_THROUGH);
  if (fx && world == WORLD_UNDERWATER) UnderwaterDrawPostEffect(r);
  r.currentView = r.savedView;
  r.currentProjection = r.savedProjection;
  r.currentWorld = r.savedWorld;
  r.currentWorldViewProjection = r.savedWorldViewProjection;

  if (fx) {
    if (world == WORLD_BRICK_STREET) {
      BrickDrawWaterSurface(r);
      BrickDrawWaterfall(r);
    }
    if (world == WORLD_ICE_AND_SNOW) {
      SnowUpdateParticles(r, kSnowflakeAgeStep, {r.playerX, 12.0f + height, r.playerZ});
      SnowDrawParticles(r);
    }
    if (world == WORLD_BRICK_STREET) BrickDrawDroplets(r);
    if (world == WORLD_SKY) {
      SkyDrawRings(r);
      SkyDrawPostProcess(r);
    }
    if (world == WORLD_SCRAP) ScrapDrawGodRays(r);
    if (world == WORLD_ABANDONED_HOUSES) {
      RuinsDrawPuddles(r);
      RuinsDrawParticles(r);
    }
    if (world == WORLD_SKY) SkyDrawParticles(r);
  }
  // The frame ends by switching to BeginScene2 and refreshing the orbit camera again.
  BeginScene2();
  UpdateOrbitCamera();
}

void RendererPlayHost::DrawSprite(int32_t alpha, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  int32_t slot, float depth, uint32_t colour) {
  ::DrawSprite(alpha, left, top, right, bottom, slot, depth, colour);
}

void RendererPlayHost::TextDraw(const std::string& text, int32_t x, int32_t y, int32_t red, int32_t green,
                                int32_t blue, int32_t alpha) {
  ::TextDraw(text, x, y, red, green, blue, alpha);
}

void RendererPlayHost::TextDrawHighlight(const std::string& text, int32_t x, int32_t y, double k) {
  ::TextDrawHighlight(text, x, y, k);
}

// With no main game window there is no focus, every key state is 0 and no key is held.
bool RendererPlayHost::HasKeyboardFocus() {
  win::GameWindow* w = win::GetMainGameWindow();
  return w != nullptr && w->HasKeyboardFocus();
}

int16_t RendererPlayHost::KeyState(int key) {
  win::GameWindow* w = win::GetMainGameWindow();
  return w != nullptr ? w->GetAsyncKeyState(key) : 0;
}

bool RendererPlayHost::KeyHeld(int key) {
  win::GameWindow* w = win::GetMainGameWindow();
  return w != nullptr && w->KeyHeld(key);
}

void RendererPlayHost::SetArrowCursor() {
  if (win::GameWindow* w = win::GetMainGameWindow()) w->SetCursor(win::kCursorSystemArrow);
}

// Returns a default PlayPad when there is no renderer or no pad state. Otherwise it copies all 32
// buttons, both sticks and the four hat directions.
PlayPad RendererPlayHost::PollPad() {
  PlayPad p;
  if (!g_pDXSystem) return p;
  PollJoystick();
  const PadState* s = GetPadState();
  if (s == nullptr) return p;
  p.present = s->present;
  for (int i = 0; i < 32; ++i) p.buttons[i] = s->buttons[i];
  p.x = s->x;
  p.y = s->y;
  p.rx = s->rx;
  p.ry = s->ry;
  p.povUp = s->povUp;
  p.povDown = s->povDown;
  p.povLeft = s->povLeft;
  p.povRight = s->povRight;
  return p;
}

// The track number is turned into a file name before playback.
void RendererPlayHost::PlayBgmTrack(int track) { PlayBgm(BgmFileName(track)); }
void RendererPlayHost::FadeOutBgm() { ::FadeOutBgm(); }
// Any messages from writing the record are shown through the shell.
bool RendererPlayHost::WriteRecord() {
  return WriteGameRecord(record_, [this](const std::string& text) { shell_.ShowMessage(text); });
}
