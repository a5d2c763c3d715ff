// The pause menu's items, hit boxes and the controller's cursor.
#include <gtest/gtest.h>

#include "game/play/pause_menu.h"

namespace {

TEST(PauseMenu, TextsAndPlaces) {
  EXPECT_EQ(PauseItemText(1, 0, 5), "Move back[5times]");
  EXPECT_EQ(PauseItemText(1, 1, 5), "give up");
  EXPECT_EQ(PauseItemText(1, 2, 5), "retry");
  EXPECT_EQ(PauseItemText(1, 3, 5), "end of game");
  EXPECT_EQ(PauseItemText(0, 0, 0), "移動を戻す[0回]");
  EXPECT_EQ(PauseItemText(0, 2, 0), " リトライ ");
  EXPECT_EQ(PauseItemText(9, 0, 12), "پیچھے ہٹیں ۔[12وقت ۔]");
  EXPECT_EQ(PauseItemText(11, 3, 0), "ចុងបញ្ចប់នៃល្បែង");
  EXPECT_EQ(PauseItemText(12, 1, 0), "");
  EXPECT_EQ(PauseItemAction(0), PAUSE_MOVE_BACK);
  EXPECT_EQ(PauseItemAction(1), PAUSE_GIVE_UP);
  EXPECT_EQ(PauseItemAction(2), PAUSE_RETRY);
  EXPECT_EQ(PauseItemAction(3), PAUSE_END_OF_GAME);
  for (int i = 0; i < kPauseItems; ++i) {
    EXPECT_EQ(PauseItemPosition(1600, 900, i).x, 650);
    EXPECT_EQ(PauseItemPosition(1600, 900, i).y, 450 + 45 * i);
  }
}

TEST(PauseMenu, HitBoxesAreOpenIntervals) {
  const int w = 1600, h = 900;  // centre (800, 450)
  struct Case {
    int x, y, undo, item;
  } cases[] = {
      {800, 450, 1, 0},  {651, 426, 1, 0},  {650, 450, 1, -1}, {950, 450, 1, -1}, {800, 425, 1, -1},
      {800, 450, 0, -1},  // move back has no box while nothing can be taken back
      {800, 470, 1, -1}, {800, 471, 1, 1},  {800, 514, 1, 1},  {800, 515, 1, -1}, {800, 516, 1, 2},
      {800, 559, 1, 2},  {800, 561, 1, 3},  {800, 604, 1, 3},  {800, 605, 1, -1},
      {5, 500, 0, 1},    {1595, 580, 0, 3},  // the lower rows reach across the window
  };
  for (const Case& c : cases) EXPECT_EQ(PauseItemAt(w, h, c.x, c.y, c.undo), c.item) << c.x << "," << c.y;
}

MenuPad Pad(bool up, bool down, bool choose = false, bool back = false) {
  MenuPad p;
  p.present = true;
  p.up = up;
  p.down = down;
  p.choose = choose;
  p.back = back;
  return p;
}

TEST(PauseMenu, CursorMovesOncePerPressAndSkipsMoveBackWithoutHistory) {
  PauseJoystick j;
  j.pauseCursor = 2;
  const MenuPad up = Pad(true, false), idle = Pad(false, false);
  PausePadResult r = StepPauseJoystick(j, up, 0);
  EXPECT_EQ(j.pauseCursor, 1);
  EXPECT_EQ(r.sound, 1);
  EXPECT_TRUE(r.cursorMoved);
  // Held: nothing more; after letting go the next press counts only after three idle frames.
  EXPECT_EQ(StepPauseJoystick(j, up, 0).sound, 0);
  StepPauseJoystick(j, idle, 0);
  StepPauseJoystick(j, idle, 0);
  EXPECT_EQ(StepPauseJoystick(j, up, 0).sound, 0);
  for (int i = 0; i < 3; ++i) StepPauseJoystick(j, idle, 0);
  r = StepPauseJoystick(j, up, 0);
  EXPECT_EQ(r.sound, 1);
  EXPECT_EQ(j.pauseCursor, 1);  // move back is skipped: nothing to take back
  for (int i = 0; i < 3; ++i) StepPauseJoystick(j, idle, 3);
  StepPauseJoystick(j, up, 3);
  EXPECT_EQ(j.pauseCursor, 0);
  for (int k = 0; k < 5; ++k) {
    for (int i = 0; i < 3; ++i) StepPauseJoystick(j, idle, 3);
    StepPauseJoystick(j, Pad(false, true), 3);
  }
  EXPECT_EQ(j.pauseCursor, 3);
  // Without a controller nothing happens.
  MenuPad absent = up;
  absent.present = false;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(StepPauseJoystick(j, absent, 3).sound, 0);
  EXPECT_EQ(j.pauseCursor, 3);
}

TEST(PauseMenu, ChooseAndClose) {
  PauseJoystick j;
  const MenuPad idle = Pad(false, false), choose = Pad(false, false, true), back = Pad(false, false, false, true);
  // Move back with nothing to take back: nothing is chosen and the latch stays open.
  j.pauseCursor = 0;
  PausePadResult r = StepPauseJoystick(j, choose, 0);
  EXPECT_EQ(r.choice, PAUSE_NONE);
  EXPECT_EQ(r.sound, 0);
  EXPECT_FALSE(j.menuHatLatch);
  r = StepPauseJoystick(j, choose, 2);
  EXPECT_EQ(r.choice, PAUSE_MOVE_BACK);
  EXPECT_EQ(r.sound, 8);
  for (int i = 0; i < 3; ++i) StepPauseJoystick(j, idle, 2);
  j.pauseCursor = 3;
  EXPECT_EQ(StepPauseJoystick(j, choose, 2).choice, PAUSE_END_OF_GAME);
  for (int i = 0; i < 3; ++i) StepPauseJoystick(j, idle, 2);
  // Up takes precedence over everything else held in the same frame.
  r = StepPauseJoystick(j, Pad(true, true, true, true), 2);
  EXPECT_EQ(j.pauseCursor, 2);
  EXPECT_EQ(r.choice, PAUSE_NONE);
  EXPECT_FALSE(r.close);
  for (int i = 0; i < 3; ++i) StepPauseJoystick(j, idle, 2);
  r = StepPauseJoystick(j, back, 2);
  EXPECT_TRUE(r.close);
  EXPECT_EQ(r.sound, 9);
  EXPECT_FALSE(StepPauseJoystick(j, back, 2).close);
}

}  // namespace
