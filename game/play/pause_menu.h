#pragma once
// The pause menu of stage play: its four items, their texts, places and hit boxes, and the
// joystick's cursor over them.
#include <cstdint>
#include <string>

enum PauseChoice : int32_t {
  PAUSE_NONE = 0,
  PAUSE_RETRY = 1,
  PAUSE_GIVE_UP = 2,
  PAUSE_MOVE_BACK = 3,
  PAUSE_END_OF_GAME = 4,
};

// Items by cursor position: 0 move back, 1 give up, 2 retry, 3 end of game.
inline constexpr int kPauseItems = 4;
inline constexpr int kPauseMoveBack = 0;
PauseChoice PauseItemAction(int item);

// The item's text; the move-back text shows undoCount. "" for a language without tables.
std::string PauseItemText(int language, int item, int undoCount);

struct MenuPoint {
  int32_t x = 0, y = 0;
};
// Where the item's text starts on a window of width w and height h.
MenuPoint PauseItemPosition(int32_t w, int32_t h, int item);
// The item whose hit box holds (x, y), or -1. Move back has a box only while undoCount is not 0.
int PauseItemAt(int32_t w, int32_t h, int32_t x, int32_t y, int undoCount);

// The controller as the menu reads it.
struct MenuPad {
  bool present = false;
  bool up = false, down = false;
  bool choose = false;  // button 0
  bool back = false;    // button 1
};

// The joystick's cursor, kept between openings and attempts.
struct PauseJoystick {
  int32_t pauseCursor = 0;
  bool menuHatLatch = false;
  int32_t menuHatIdleFrames = 0;
};

struct PausePadResult {
  int sound = 0;                   // effect to play, 0 none
  PauseChoice choice = PAUSE_NONE;  // an item was chosen
  bool close = false;              // the menu closes
  bool cursorMoved = false;        // the pad took over the highlight from the mouse
};

// One frame of the pad in the open menu: a press moves the cursor, chooses or closes once; the
// next press counts after three frames with nothing held.
PausePadResult StepPauseJoystick(PauseJoystick& j, const MenuPad& pad, int undoCount);
