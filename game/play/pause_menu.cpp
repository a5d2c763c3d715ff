/*
 * Provides the pause menu's four items as text, screen positions, mouse hit tests and per-frame
 * joystick steps, all keyed by item index 0 to 3. Item 0 (move back) is special throughout: it
 * carries the undo count in its text, and it cannot be picked by mouse, cursor or choose while
 * that count is 0. Joystick input runs through a latch kept in PauseJoystick, so each press acts
 * once.
 */
#include "game/play/pause_menu.h"

#include <algorithm>
#include <cstdio>

#include "formats/save_data.h"  // kLanguageCount
#include "sound/effect_slots.h"

namespace {

// Move back (with the count), give up, retry, end of game.
const char* const kItemTexts[kLanguageCount][kPauseItems] = {
    {"移動を戻す[%d回]", "あきらめる", " リトライ ", "ゲーム終了"},  // 0 Japanese
    {"Move back[%dtimes]", "give up", "retry", "end of game"},  // 1 English
    {"后退[%d次]", "罢休", "重试 ", "游戏结束"},  // 2 Chinese
    {"이동을 되돌리기[%d회]", "포기하다", "재시도 ", "게임 종료"},  // 3 Korean
    {"Reculez[%dfois]", "renoncer", "réessayer ", "fin du jeu"},  // 4 French
    {"Indietro[%dvolte]", "rinunciare", "riprovare ", "fine del gioco"},  // 5 Italian
    {"Retrocede[%dveces]", "renunciar", "reintentar ", "fin del juego"},  // 6 Spanish
    {"Afastem-se[%dvezes]", "desistir", "tentar novamente ", "fim do jogo"},  // 7 Portuguese
    {"تراجع[%dمرات]", "إستسلم", "أعد المحاولة", "نهاية اللعبة"},  // 8 Arabic
    {"پیچھے ہٹیں ۔[%dوقت ۔]", "ہارنا نا مانو ۔", "دوبارہ کوشش کیجیے ۔", "کھیل کا اختتام ۔"},  // 9 Urdu
    {"နောက်ဆုတ်[%dတိုင်းမ်]", "အရှုံးပေး", "ပြန်လည်", "ဂိမ်းအဆုံး"},  // 10 Burmese
    {"ផ្លាស់ទីថយក្រោយ[%dពេលវេលា]", "បោះបង់", "ព្យាយាម", "ចុងបញ្ចប់នៃល្បែង"},  // 11 Khmer
};

}  // namespace

PauseChoice PauseItemAction(int item) {
  static const PauseChoice kActions[kPauseItems] = {PAUSE_MOVE_BACK, PAUSE_GIVE_UP, PAUSE_RETRY, PAUSE_END_OF_GAME};
  // Any index outside 0..3, such as the -1 from PauseItemAt, maps to PAUSE_NONE.
  return item >= 0 && item < kPauseItems ? kActions[item] : PAUSE_NONE;
}

std::string PauseItemText(int language, int item, int undoCount) {
  if (language < 0 || language >= kLanguageCount || item < 0 || item >= kPauseItems) return "";
  // Only move back has a %d; the other entries are returned without formatting.
  if (item != kPauseMoveBack) return kItemTexts[language][item];
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, kItemTexts[language][item], undoCount);
  return buffer;
}

// Items are 45 pixels apart from the centre: at 1920x1080 item 2 starts at (810, 630).
MenuPoint PauseItemPosition(int32_t w, int32_t h, int item) { return {w / 2 - 150, h / 2 + 45 * item}; }

int PauseItemAt(int32_t w, int32_t h, int32_t x, int32_t y, int undoCount) {
  const int32_t cx = w / 2, cy = h / 2;
  // Move back is hit only inside a 300-pixel-wide box from cy - 25 to cy + 20, and only when there
  // is something to undo.
  if (undoCount != 0 && x > cx - 150 && x < cx + 150 && y > cy - 25 && y < cy + 20) return 0;
  // The other rows reach across the whole window.
  for (int item = 1; item < kPauseItems; ++item) {
    const int32_t top = cy + 20 + 45 * (item - 1);
    // Both edges are exclusive: with h 1080, item 1 covers y 561 to 604 and item 2 covers y 606 to
    // 649, so y 605 hits nothing.
    if (y > top && y < top + 45) return item;
  }
  return -1;
}

PausePadResult StepPauseJoystick(PauseJoystick& j, const MenuPad& pad, int undoCount) {
  PausePadResult r;
  // Without a pad the result is empty and the latch state is left as it was.
  if (!pad.present) return r;
  auto latch = [&] {
    j.menuHatLatch = true;
    j.menuHatIdleFrames = 0;
  };
  // While latched, presses are ignored. The latch clears only after three frames in a row with
  // nothing pressed, since the idle count must exceed 1 before it is tested.
  if (!j.menuHatLatch) {
    if (pad.up || pad.down) {
      // Up wins when both are pressed. Moving onto move back with no undo count jumps back to item
      // 1, but the slide sound and latch still happen.
      if (pad.up) {
        j.pauseCursor = std::max(j.pauseCursor - 1, 0);
        if (undoCount == 0 && j.pauseCursor == kPauseMoveBack) j.pauseCursor = 1;
      } else {
        j.pauseCursor = std::min(j.pauseCursor + 1, kPauseItems - 1);
      }
      r.sound = SE_SLIDE;
      r.cursorMoved = true;
      latch();
    } else if (pad.choose) {
      // Choosing move back with nothing to undo does nothing at all, not even a latch.
      if (!(j.pauseCursor == kPauseMoveBack && undoCount == 0)) {
        r.sound = SE_OK;
        r.choice = PauseItemAction(j.pauseCursor);
        latch();
      }
    } else if (pad.back) {
      r.close = true;
      r.sound = SE_CANCEL;
      j.menuHatLatch = true;
    }
  }
  if (!pad.up && !pad.down && !pad.choose && !pad.back) {
    if (j.menuHatIdleFrames > 1) j.menuHatLatch = false;
    ++j.menuHatIdleFrames;
  } else {
    j.menuHatIdleFrames = 0;
  }
  return r;
}
