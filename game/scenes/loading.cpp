/*
 * Runs the start-up load and draws its progress. RunStartupLoad loads the pictures, sound effects
 * and models one by one, after each step raising the g_load* atomics and pumping one message so
 * that a close ends the load early. LoadingScreenLoop draws the stars and the progress line from
 * those atomics every frame until g_loadingDone is 1. FinishLoad sets that flag and joins the
 * loading thread, on every way out of the load.
 */
#include "game/scenes/loading.h"

#include <algorithm>
#include <cstdio>

#include "formats/save_data.h"
#include "game/game_state.h"
#include "formats/model_table.h"
#include "game/scenes/frame_clock.h"
#include "game/scenes/scene_frame.h"
#include "game/scenes/scene_host.h"
#include "game/scenes/scene_texts.h"
#include "game/scenes/star_field.h"
#include "render/picture_slots.h"
#include "sound/effect_slots.h"

// Written by the load and read by the screen's loop; reset at the start of each load.
std::atomic<int32_t> g_loadPercent{0};
std::atomic<int32_t> g_loadPhase{0};
std::atomic<uint8_t> g_loadingDone{0};
std::atomic<int32_t> g_loadSteps{0};

namespace {

// Pictures after the star, in slot order, and whether each raises the progress.
struct PictureStep {
  int slot;
  // Percent added once the picture is loaded: 0 or 1.
  int progress;
};
constexpr PictureStep kPictures[] = {
    {PICTURE_LOGO, 1},
    {PICTURE_TITLE, 1},
    {PICTURE_STAGE_CLEAR, 0},
    {PICTURE_FALL, 1},
    {BackdropSlot(WORLD_BRICK_STREET), 1},
    {BackdropSlot(WORLD_ICE_AND_SNOW), 1},
    {BackdropSlot(WORLD_SCRAP), 1},
    {BackdropSlot(WORLD_ABANDONED_HOUSES), 1},
    {BackdropSlot(WORLD_SKY), 0},
    {BackdropSlot(WORLD_DARK_ZONE), 1},
    {BackdropSlot(WORLD_CRYSTAL_PALACE), 1},
    {BackdropSlot(WORLD_UNDERWATER), 1},
};

void PanelLine(SceneHost& host, const char* text, int32_t y) {
  if (text != nullptr) host.TextDraw(text, 10, y, 255, 255, 255, 255);
}

// The flag is set before the join, so a loop waiting on it can end and the join can return.
bool FinishLoad(StartupLoadHost& host, bool completed) {
  g_loadingDone.store(1);
  host.JoinLoadingThread();
  return completed;
}

}  // namespace

// Model progress runs from 20 at handle 0 to 95 at handle 186: handle 93 gives 20 + 6975 / 186 =
// 57, truncated.
int32_t ModelLoadPercent(int handle) { return 20 + 75 * handle / 186; }

bool RunStartupLoad(StartupLoadHost& host, const SaveData& record) {
  g_loadPercent.store(0);
  g_loadPhase.store(LOAD_PHASE_CHARACTERS);
  g_loadingDone.store(0);
  g_loadSteps.store(0);
  host.DrawLoadingInfo(0, 0);
  host.LoadTextureSlot(PICTURE_STAR);
  host.StartLoadingThread();
  // Each step answers a close (the close box, SIGTERM) before the next begins: the pictures are
  // the load's longest steps.
  for (const PictureStep& p : kPictures) {
    host.LoadTextureSlot(p.slot);
    // Pictures with progress 0 leave the percent unchanged.
    g_loadPercent.fetch_add(p.progress);
    g_loadSteps.fetch_add(1);
    host.PumpOneMessage();
    if (!host.RendererAlive()) return FinishLoad(host, false);
  }
  for (int slot = SE_SLIDE; slot <= kLastEffectSlot; ++slot) {
    g_loadPercent.fetch_add(1);
    g_loadPhase.store(LOAD_PHASE_SOUNDS);
    host.LoadSoundBuffer(slot);
    g_loadSteps.fetch_add(1);
    host.PumpOneMessage();
    if (!host.RendererAlive()) return FinishLoad(host, false);
  }
  for (int j = 0; j < kModelTableSize; ++j) {
    g_loadPhase.store(LOAD_PHASE_CHARACTERS);
    // Stored, not added: from here on the percent is the model's share alone, whatever the
    // pictures and sounds added.
    g_loadPercent.store(ModelLoadPercent(j));
    // A character model that is not left empty loads under the characters phase; a model left
    // empty gets an empty placeholder, and any other model loads, both under the data phase.
    if (IsCharacterModel(j) && !ModelLeftEmpty(j, record.motion)) {
      host.LoadModel(j);
    } else if (ModelLeftEmpty(j, record.motion)) {
      g_loadPhase.store(LOAD_PHASE_DATA);
      host.AppendEmptyModel();
    } else {
      g_loadPhase.store(LOAD_PHASE_DATA);
      host.LoadModel(j);
    }
    g_loadSteps.fetch_add(1);
    host.PumpOneMessage();
    if (!host.RendererAlive()) return FinishLoad(host, false);
  }
  // The effect volume is set only after a complete load; an early return skips it.
  host.SetEffectVolume();
  return FinishLoad(host, true);
}

std::string LoadingLine(int language, int32_t percent, int32_t phase) {
  const PanelTexts* t = LoadingPanelTexts(language);
  if (t == nullptr) return "";
  // The phase indexes loadingLine, so one outside 0 to 2 falls back to the characters phase.
  if (phase < 0 || phase > 2) phase = LOAD_PHASE_CHARACTERS;
  char line[512];
  // The line is cut to 511 characters by snprintf.
  std::snprintf(line, sizeof line, t->loadingLine[phase], percent);
  return line;
}

void DrawSettingsPanel(SceneHost& host, bool titleTexts) {
  const SaveData& r = host.Record();
  const PanelTexts* t = titleTexts ? TitlePanelTexts(r.language) : LoadingPanelTexts(r.language);
  if (t == nullptr) return;
  PanelLine(host, t->heading, 30);
  PanelLine(host, r.effects == 0 ? t->effectsOff : t->effectsOn, 60);
  std::string filtering = t->filteringLabel;
  // An anisotropy index outside 0 to 4 shows the label with no level word.
  if (r.anisotropyIndex >= 0 && r.anisotropyIndex <= 4) filtering += t->levelWords[r.anisotropyIndex];
  PanelLine(host, filtering.c_str(), 90);
  PanelLine(host, r.motion != 0 ? t->motionOn : t->motionOff, 120);
  PanelLine(host, host.HiResMusic() ? t->hiResMusic : t->normalMusic, 150);
}

void DrawLoadingInfo(SceneHost& host, int32_t percent, int32_t phase) {
  // Nothing is drawn without renderer or without loading texts for the language.
  if (!host.RendererAlive() || LoadingPanelTexts(host.Record().language) == nullptr) return;
  DrawSettingsPanel(host, false);
  host.TextDraw(LoadingLine(host.Record().language, percent, phase), 20, host.BackBufferHeight() - 90, 255, 255,
                255, 255);
}

void LoadingScreenLoop(SceneHost& host) {
  InitStarField(g_starField, host.Game().starCount, host.BackBufferWidth(), host.BackBufferHeight());
  uint32_t stamp = 0;
  RestartSceneStamps(host, stamp);
  int32_t ticks = 1;
  int32_t opacity = 0;
  do {
    // The renderer is locked only while drawing and while ending the scene, never during the sleep
    // and the frame wait.
    host.LockRenderer();
    host.ClearScene();
    host.BeginScene2();
    // Without a device the loop stops before drawing, unlocking first.
    if (!host.HasDevice()) {
      host.UnlockRenderer();
      break;
    }
    StepAndDrawStars(host, ticks, opacity);
    DrawLoadingInfo(host, g_loadPercent.load(), g_loadPhase.load());
    host.UnlockRenderer();
    ticks = TicksForElapsed(host.Clock().GetElapsedMs(stamp));
    host.SleepSteady(16);
    host.Clock().WaitFrame(static_cast<uint16_t>(ticks));
    host.LockRenderer();
    host.EndScene();
    host.UnlockRenderer();
    if (!host.RendererAlive()) break;
    // The stars' opacity rises by the frame's ticks up to 255.
    opacity = std::min(opacity + ticks, 255);
  } while (g_loadingDone.load() != 1);
}
