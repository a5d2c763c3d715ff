// The opening: over the stars the logo fades in, the jingle plays, the logo fades out, and the
// title scene follows. A left click or joystick button 0 skips to the title scene.
#include "game/game_state.h"
#include "game/scenes/opening.h"
#include "game/scenes/scene_frame.h"
#include "game/scenes/scene_host.h"
#include "game/scenes/scenes.h"
#include "render/picture_slots.h"
#include "sound/effect_slots.h"

namespace {
}  // namespace

int32_t OpeningLogoOpacity(int32_t t) {
  if (t >= 301 && t <= 800) return t - 300 < 255 ? t - 300 : 255;
  if (t >= 801 && t <= 1100) return 1056 - t > 0 ? 1056 - t : 0;
  return -1;
}

void OpeningSequence(SceneHost& host) {
  uint32_t stamp = 0;
  RestartSceneStamps(host, stamp);
  host.ClearInputLatches();  // clicks made while loading do not skip it
  int32_t ticks = 1;
  int32_t t = kOpeningStart;
  bool jingle = false;
  for (;;) {
    host.ClearScene();
    host.BeginScene2();
    if (!host.HasDevice()) return;
    StepAndDrawStars(host, ticks, 255);
    const int32_t W = host.BackBufferWidth(), H = host.BackBufferHeight();
    const int32_t opacity = OpeningLogoOpacity(t);
    if (opacity >= 0)
      host.DrawSprite(opacity, W / 2 - W / 4, H / 2 - H / 4, W / 2 + W / 4, H / 2 + H / 4, PICTURE_LOGO, 0.0f, 0xFFFFFF);
    if (!jingle && t >= kOpeningJingle) {
      host.PlaySe(SE_LOGO);
      jingle = true;
    }
    if (t >= kOpeningEnd) {
      host.EndScene();
      RestartSceneStamps(host, stamp);
      TitleScene(host);
      return;
    }
    ticks = FinishSceneFrame(host, stamp);
    if (!host.RendererAlive()) return;
    const PadState* pad = host.PollJoystick();
    const bool padSkip = pad != nullptr && pad->present && pad->buttons[0] != 0;
    const bool mouseSkip = host.HasKeyboardFocus() && LeftDownOrClicked(host);
    if (padSkip || mouseSkip) {
      RestartSceneStamps(host, stamp);
      TitleScene(host);
      return;
    }
    t += 2 * ticks;
  }
}
