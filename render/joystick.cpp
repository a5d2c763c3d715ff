// The game controller over the DirectInput-like layer, as the renderer keeps it.
#include "render/joystick.h"

#include <cstring>

#include "platform/sys/debug_output.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"

using dinput::DI_OK;
using dinput::DIERR_OTHERAPPHASPRIO;
using dinput::DISCL_BACKGROUND;
using dinput::DISCL_EXCLUSIVE;
using dinput::DISCL_FOREGROUND;
using dinput::DISCL_NONEXCLUSIVE;

namespace {

// Non-negative results count as success, as with COM HRESULTs.
bool Ok(dinput::HRESULT hr) { return hr >= 0; }

// Unacquire, switch to `flags` on the window, acquire again.
dinput::HRESULT Reacquire(dinput::InputDevice& d, win::GameWindow* window, uint32_t flags) {
  d.Unacquire();
  dinput::HRESULT hr = d.SetCooperativeLevel(window, flags);
  // Acquires only when the new level was accepted; otherwise that level's error is returned.
  return Ok(hr) ? d.Acquire() : hr;
}

}  // namespace

void CopyJoyState(const dinput::DIJOYSTATE& s, PadState& pad) {
  // A button counts as down when the high bit of its byte is set.
  for (int i = 0; i < 32; ++i) pad.buttons[i] = (s.rgbButtons[i] & 0x80) != 0 ? 1 : 0;
  // Divided by 1000 because InitJoystick sets the axis range to -1000..1000, which gives -1..1.
  pad.x = static_cast<float>(s.lX) / 1000.0f;
  pad.y = static_cast<float>(s.lY) / 1000.0f;
  pad.rx = pad.rx2 = static_cast<float>(s.lRx) / 1000.0f;
  pad.ry = pad.ry2 = static_cast<float>(s.lRy) / 1000.0f;
  // The hat is read in hundredths of a degree clockwise from up. A diagonal sets two flags: 13500
  // sets povRight and povDown. Any value other than the eight listed, such as a centred hat, sets
  // none.
  uint32_t pov = s.rgdwPOV[0];
  pad.povUp = pov == 0 || pov == 4500 || pov == 31500;
  pad.povRight = pov == 4500 || pov == 9000 || pov == 13500;
  pad.povDown = pov == 13500 || pov == 18000 || pov == 22500;
  pad.povLeft = pov == 22500 || pov == 27000 || pov == 31500;
}

bool InitJoystick(win::GameWindow* window) {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr) return false;
  // Without a controller system the game still runs with the mouse: report it as no controller
  // rather than ending the start-up.
  if (dinput::HRESULT hr = dinput::DirectInput8Create(&r->directInput); !Ok(hr)) {
    DebugOutputF("EnumDevices failed or no joystick found: 0x%08X\n", static_cast<unsigned>(hr));
    r->directInput.reset();
    r->padState.present = false;
    return true;
  }
  dinput::HRESULT lastError = DI_OK;
  // The callback returns false to stop at the first device created and true to try the next one;
  // the last failure is kept for the message.
  dinput::HRESULT enumResult = r->directInput->EnumGameControllers([&](int index) {
    dinput::HRESULT hr = r->directInput->CreateDevice(index, &r->padDevice);
    if (Ok(hr)) return false;
    lastError = hr;
    DebugOutputF("CreateDevice failed for joystick: 0x%08X\n", static_cast<unsigned>(hr));
    return true;
  });
  if (!Ok(enumResult) || r->padDevice == nullptr) {
    DebugOutputF("EnumDevices failed or no joystick found: 0x%08X\n",
                 static_cast<unsigned>(Ok(enumResult) ? lastError : enumResult));
    r->padState.present = false;
    return true;
  }
  dinput::InputDevice& d = *r->padDevice;
  if (!Ok(d.SetDataFormatJoystick())) {
    r->padDevice.reset();
    return false;
  }
  // Non-exclusive foreground is tried first, exclusive foreground only when that is refused.
  if (!Ok(d.SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)) &&
      !Ok(d.SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND))) {
    r->padDevice.reset();
    return false;
  }
  d.SetAxisRange(-1000, 1000);
  // Zeroing leaves present false until an acquire succeeds.
  std::memset(&r->padState, 0, sizeof r->padState);
  dinput::HRESULT hr = d.Acquire();
  if (Ok(hr)) {
    r->padState.present = true;
    return true;
  }
  // When another application holds priority, the device is reacquired in the foreground and true
  // is returned with present still false from the memset. Otherwise a non-exclusive background
  // level is tried, and its outcome becomes present.
  if (hr == DIERR_OTHERAPPHASPRIO && Ok(Reacquire(d, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) return true;
  r->padState.present = Ok(Reacquire(d, window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND));
  return true;
}

bool PollJoystick() {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr || r->padDevice == nullptr) return false;
  dinput::InputDevice& d = *r->padDevice;
  win::GameWindow* window = win::GetMainGameWindow();
  PadState& pad = r->padState;
  dinput::DIJOYSTATE s{};
  dinput::HRESULT hr = d.GetDeviceState(&s);
  // A failed read returns false this frame, since s holds no data, after trying to acquire the
  // device again for the next frame.
  if (!Ok(hr)) {
    d.Unacquire();
    pad.present = false;
    hr = d.Acquire();
    if (Ok(hr)) {
      pad.present = true;
    } else if (hr == DIERR_OTHERAPPHASPRIO && Ok(Reacquire(d, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) {
      // acquired again; the pad stays absent for this frame
    } else {
      pad.present = Ok(Reacquire(d, window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND));
    }
    return false;
  }
  // The device is acquired again on every successful read as well.
  hr = d.Acquire();
  if (Ok(hr)) {
    pad.present = true;
  } else if (hr == DIERR_OTHERAPPHASPRIO && Ok(Reacquire(d, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) {
    // go on without changing present
  } else if (Ok(Reacquire(d, window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND))) {
    pad.present = true;
  } else {
    pad.present = false;
    return false;
  }
  CopyJoyState(s, pad);
  return true;
}

PadState* GetPadState() { return g_pDXSystem != nullptr ? &g_pDXSystem->padState : nullptr; }

void ReleaseJoystick(dxsystem_dx11& r) {
  // Unacquired before release; the device goes before the input object that created it.
  if (r.padDevice != nullptr) r.padDevice->Unacquire();
  r.padDevice.reset();
  r.directInput.reset();
  r.padState.present = false;
}
