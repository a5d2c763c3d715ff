#pragma once
// Game controllers in the shape the game's joystick code expects: an input object that lists
// the attached controllers and opens one, a device with a data format, a cooperative level, an
// axis range, acquisition and an 80-byte state. Over SDL's joystick API (raw axes, buttons and
// hats, not the game-controller mapping).
#include <cstdint>
#include <functional>
#include <memory>

namespace win {
class GameWindow;
}

namespace dinput {

using HRESULT = int32_t;
inline constexpr HRESULT DI_OK = 0;
inline constexpr HRESULT DI_NOEFFECT = 1;
inline constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);  // access denied
inline constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
inline constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
inline constexpr HRESULT DIERR_UNPLUGGED = static_cast<HRESULT>(0x80040209u);
inline constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT DIERR_GENERIC = static_cast<HRESULT>(0x80004005u);

// The standard joystick state: six axes, two sliders, four hats, 32 buttons.
struct DIJOYSTATE {
  int32_t lX, lY, lZ;
  int32_t lRx, lRy, lRz;
  int32_t rglSlider[2];
  uint32_t rgdwPOV[4];  // hundredths of a degree clockwise from up; 0xFFFFFFFF centred
  uint8_t rgbButtons[32];  // bit 7 set while down
};
static_assert(sizeof(DIJOYSTATE) == 80);

enum CooperativeFlag : uint32_t {
  DISCL_EXCLUSIVE = 0x1,
  DISCL_NONEXCLUSIVE = 0x2,
  DISCL_FOREGROUND = 0x4,
  DISCL_BACKGROUND = 0x8,
};

class InputDevice {
 public:
  virtual ~InputDevice() = default;
  virtual HRESULT SetDataFormatJoystick() = 0;
  // Foreground access works only while `window` has the keyboard focus.
  virtual HRESULT SetCooperativeLevel(win::GameWindow* window, uint32_t flags) = 0;
  // The range every axis reports.
  virtual HRESULT SetAxisRange(int32_t minimum, int32_t maximum) = 0;
  virtual HRESULT Acquire() = 0;
  virtual HRESULT Unacquire() = 0;
  virtual HRESULT GetDeviceState(DIJOYSTATE* state) = 0;
};

class DirectInput {
 public:
  virtual ~DirectInput() = default;
  // Calls `found` with each attached game controller's index until it returns false.
  virtual HRESULT EnumGameControllers(const std::function<bool(int index)>& found) = 0;
  virtual HRESULT CreateDevice(int index, std::unique_ptr<InputDevice>* out) = 0;
};

// The input object over SDL's joysticks (starts SDL's joystick system).
HRESULT DirectInput8Create(std::unique_ptr<DirectInput>* out);

// Tests: DirectInput8Create makes its objects with `factory` instead (empty restores SDL).
void SetDirectInputFactoryForTests(std::function<HRESULT(std::unique_ptr<DirectInput>*)> factory);

// Hat state to a point-of-view value; `sdlHat` is SDL's bit set (up 1, right 2, down 4, left 8).
uint32_t PovFromHat(uint8_t sdlHat);
// A raw axis value (-32768 .. 32767) to the range, ends exact.
int32_t ScaleAxis(int16_t raw, int32_t minimum, int32_t maximum);

}  // namespace dinput
