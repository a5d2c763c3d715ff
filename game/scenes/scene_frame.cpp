/*
 * Shared frame handling for the star-field scenes. A scene restarts its stamps once at its start,
 * then each frame draws the moved stars and ends in FinishSceneFrame, whose tick count drives the
 * next frame's motion. The two fades run this same loop with only the stars on screen, changing
 * their opacity by the ticks.
 */
#include "game/scenes/scene_frame.h"

#include <algorithm>

#include "game/game_state.h"
#include "game/scenes/frame_clock.h"
#include "game/scenes/scene_host.h"
#include "game/scenes/star_field.h"
#include "render/picture_slots.h"

namespace {
constexpr int32_t kFadeTicks = 260;  // counted twice per frame: 130 ticks

// Direction +1 raises alpha from 0 and -1 lowers it from 255. Alpha and counter advance by the
// ticks both before and after each frame's end, and the loop stops once counter reaches
// kFadeTicks.
void StarFade(SceneHost& host, int32_t direction) {
  uint32_t stamp = 0;
  RestartSceneStamps(host, stamp);
  int32_t ticks = 1;
  int32_t alpha = direction > 0 ? 0 : 255;
  int32_t counter = 0;
  host.ClearScene();
  host.BeginScene2();
  if (!host.HasDevice()) return;
  for (;;) {
    // The clamp is stored back, because the additions can pass 0 or 255: 250 plus two steps of 4
    // gives 258, which is kept and drawn as 255.
    alpha = direction > 0 ? std::min(alpha, 255) : std::max(alpha, 0);
    StepAndDrawStars(host, ticks, alpha);
    alpha += direction * ticks;
    counter += ticks;
    if (counter >= kFadeTicks) {
      host.EndScene();
      return;
    }
    ticks = FinishSceneFrame(host, stamp);
    if (!host.RendererAlive()) return;
    alpha += direction * ticks;
    counter += ticks;
    host.ClearScene();
    host.BeginScene2();
    if (!host.HasDevice()) return;
  }
}
}  // namespace

void StepAndDrawStars(SceneHost& host, int32_t ticks, int32_t alpha) {
  if (!host.HasDevice()) return;
  const int32_t W = host.BackBufferWidth(), H = host.BackBufferHeight();
  const int32_t n = UsedStars(host.Game().starCount);
  StarField& f = g_starField;
  for (int32_t i = 0; i < n; ++i) {
    StepStar(f, i, ticks, W, H);
    host.DrawSprite(alpha, f.x[i], f.y[i], f.x[i] + 5 * f.size[i], f.y[i] + 5 * f.size[i], PICTURE_STAR, 0.0f, 0xFFFFFF);
  }
}

void RestartSceneStamps(SceneHost& host, uint32_t& stamp) {
  stamp = host.Clock().Now();
  host.Game().lastFrameStamp = stamp;
}

int32_t FinishSceneFrame(SceneHost& host, uint32_t& stamp) {
  GameState& g = host.Game();
  g.frameElapsed = host.Clock().GetElapsedMs(stamp);
  const int32_t ticks = TicksForElapsed(g.frameElapsed);
  g.ticks = ticks;
  host.Clock().WaitFrame(static_cast<uint16_t>(ticks));
  host.EndScene();
  // Both results are discarded. These calls only restart stamp and lastFrameStamp after the wait
  // and present, so the next frame's elapsed time covers just that frame's work.
  host.Clock().GetElapsedMs(stamp);
  host.Clock().GetElapsedMs(g.lastFrameStamp);
  host.PumpOneMessage();
  return ticks;
}

void StarFadeIn(SceneHost& host) { StarFade(host, +1); }
void StarFadeOut(SceneHost& host) { StarFade(host, -1); }
