#pragma once
// The game controller: the first attached one is set up at start-up and read once per frame.
#include <cstdint>

#include "platform/dinput/dinput.h"

struct PadState {
  uint8_t buttons[32];  // 1 while button i is down
  float x, y;           // left stick, -1 .. 1
  float rx, ry;         // right stick
  float rx2, ry2;       // the same again
  bool povUp, povDown, povLeft, povRight;
  bool present;         // set up and acquired; read nothing else while false
};

namespace win {
class GameWindow;
}

// Sets up the first controller that can be opened. False only when the controller's data format
// or cooperative level cannot be set up; no controller, or no controller system at all, is not a
// failure.
bool InitJoystick(win::GameWindow* window);
// Reads the controller into the renderer's PadState (re-acquiring it when it was lost).
bool PollJoystick();
// The renderer's PadState (null without a renderer).
PadState* GetPadState();
class dxsystem_dx11;
// Releases the renderer's controller and input object; its PadState reports no controller.
void ReleaseJoystick(dxsystem_dx11& r);

// The state's buttons, axes and first hat into a PadState (present is left alone).
void CopyJoyState(const dinput::DIJOYSTATE& s, PadState& pad);
