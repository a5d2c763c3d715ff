/*
 * Maps SDL joysticks onto a DirectInput-style interface. DirectInput8Create starts SDL's joystick
 * subsystem, or defers to a test factory, and returns an input object: EnumGameControllers reports
 * SDL device indices and CreateDevice opens one as a joystick device. A device needs its data
 * format and a valid cooperative level before Acquire succeeds. GetDeviceState then reads SDL's
 * raw axes, hats and buttons into a DIJOYSTATE scaled to the chosen axis range. For foreground
 * devices, Acquire and every read check the window's keyboard focus, and acquisition is dropped
 * when the focus or the controller is lost.
 */
#include "platform/dinput/dinput.h"

#include <SDL2/SDL.h>

#include <mutex>

#include "platform/window/window.h"

namespace dinput {

namespace {

std::mutex g_factoryMutex;
// When set, this replaces the SDL path of DirectInput8Create entirely; g_factoryMutex guards both
// setting it and calling it.
std::function<HRESULT(std::unique_ptr<DirectInput>*)> g_factory;

class SdlJoystickDevice final : public InputDevice {
 public:
  explicit SdlJoystickDevice(SDL_Joystick* j) : joystick_(j) {}
  // The device owns its SDL joystick handle and closes it here.
  ~SdlJoystickDevice() override { SDL_JoystickClose(joystick_); }

  HRESULT SetDataFormatJoystick() override {
    formatSet_ = true;
    return DI_OK;
  }
  HRESULT SetCooperativeLevel(win::GameWindow* window, uint32_t flags) override {
    bool exclusive = (flags & DISCL_EXCLUSIVE) != 0, shared = (flags & DISCL_NONEXCLUSIVE) != 0;
    bool fore = (flags & DISCL_FOREGROUND) != 0, back = (flags & DISCL_BACKGROUND) != 0;
    // Exactly one of exclusive/non-exclusive and exactly one of foreground/background must be set.
    // Foreground also needs a window, because Acquire and GetDeviceState query that window's
    // focus.
    if (exclusive == shared || fore == back || (fore && window == nullptr)) return DIERR_INVALIDPARAM;
    if (acquired_) return DIERR_GENERIC;  // D3D-era rule: no change while acquired
    window_ = window;
    foreground_ = fore;
    return DI_OK;
  }
  HRESULT SetAxisRange(int32_t minimum, int32_t maximum) override {
    if (minimum >= maximum) return DIERR_INVALIDPARAM;
    min_ = minimum;
    max_ = maximum;
    return DI_OK;
  }
  HRESULT Acquire() override {
    // Acquire requires SetDataFormatJoystick first, and re-acquiring an acquired device reports
    // DI_NOEFFECT rather than failing.
    if (!formatSet_) return DIERR_INVALIDPARAM;
    if (!SDL_JoystickGetAttached(joystick_)) return DIERR_UNPLUGGED;
    if (foreground_ && !window_->HasKeyboardFocus()) return DIERR_OTHERAPPHASPRIO;
    bool was = acquired_;
    acquired_ = true;
    return was ? DI_NOEFFECT : DI_OK;
  }
  HRESULT Unacquire() override {
    bool was = acquired_;
    acquired_ = false;
    return was ? DI_OK : DI_NOEFFECT;
  }
  HRESULT GetDeviceState(DIJOYSTATE* s) override {
    if (s == nullptr) return DIERR_INVALIDPARAM;
    if (!acquired_) return DIERR_NOTACQUIRED;
    // Losing the controller, or the focus for a foreground device, ends acquisition, so the caller
    // must Acquire again before further reads.
    if (!SDL_JoystickGetAttached(joystick_) || (foreground_ && !window_->HasKeyboardFocus())) {
      acquired_ = false;
      return DIERR_INPUTLOST;
    }
    SDL_JoystickUpdate();
    *s = DIJOYSTATE{};
    // The state is zeroed first, so unreported buttons read as released. Axes beyond SDL's count
    // read the range midpoint, e.g. 0 for the default -32768..32767, since -1/2 truncates to 0.
    int32_t* axes[8] = {&s->lX, &s->lY, &s->lZ, &s->lRx, &s->lRy, &s->lRz, &s->rglSlider[0], &s->rglSlider[1]};
    int n = SDL_JoystickNumAxes(joystick_);
    for (int i = 0; i < 8; ++i)
      *axes[i] = i < n ? ScaleAxis(SDL_JoystickGetAxis(joystick_, i), min_, max_) : (min_ + max_) / 2;
    // Only the first four hats are read; absent ones report 0xFFFFFFFF, the centred value.
    for (int i = 0; i < 4; ++i)
      s->rgdwPOV[i] = i < SDL_JoystickNumHats(joystick_) ? PovFromHat(SDL_JoystickGetHat(joystick_, i)) : 0xFFFFFFFFu;
    int buttons = SDL_JoystickNumButtons(joystick_);
    // Buttons past 32 are ignored, and a pressed button stores 0x80.
    for (int i = 0; i < 32 && i < buttons; ++i) s->rgbButtons[i] = SDL_JoystickGetButton(joystick_, i) ? 0x80 : 0;
    return DI_OK;
  }

 private:
  SDL_Joystick* joystick_;
  win::GameWindow* window_ = nullptr;
  bool foreground_ = false, acquired_ = false, formatSet_ = false;
  // The default equals SDL's raw axis range, so ScaleAxis returns raw values unchanged until
  // SetAxisRange is called.
  int32_t min_ = -32768, max_ = 32767;
};

class SdlDirectInput final : public DirectInput {
 public:
  ~SdlDirectInput() override { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }
  HRESULT EnumGameControllers(const std::function<bool(int)>& found) override {
    SDL_JoystickUpdate();
    int n = SDL_NumJoysticks();
    if (n < 0) return DIERR_GENERIC;
    // `found` receives SDL device indices 0..n-1, the values CreateDevice accepts; returning false
    // stops the walk early.
    for (int i = 0; i < n; ++i)
      if (!found(i)) break;
    return DI_OK;
  }
  HRESULT CreateDevice(int index, std::unique_ptr<InputDevice>* out) override {
    if (out == nullptr) return DIERR_INVALIDPARAM;
    SDL_Joystick* j = SDL_JoystickOpen(index);
    // A failed open, e.g. an index past the attached count, reports DIERR_DEVICENOTREG and leaves
    // *out untouched.
    if (j == nullptr) return DIERR_DEVICENOTREG;
    *out = std::make_unique<SdlJoystickDevice>(j);
    return DI_OK;
  }
};

}  // namespace

uint32_t PovFromHat(uint8_t hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFFFFFFu;
  }
}

int32_t ScaleAxis(int16_t raw, int32_t minimum, int32_t maximum) {
  int64_t span = static_cast<int64_t>(maximum) - minimum;
  // Adding 32768 maps raw to 0..65535, a share of the span in 65535ths. With range 0..1000, raw 0
  // gives (32768*1000+32767)/65535 = 500, raw -32768 gives 0 and raw 32767 gives exactly 1000.
  int64_t v = (static_cast<int64_t>(raw) + 32768) * span;
  // Round to nearest so that both ends and the centre land exactly.
  return static_cast<int32_t>(minimum + (v + 32767) / 65535);
}

HRESULT DirectInput8Create(std::unique_ptr<DirectInput>* out) {
  if (out == nullptr) return DIERR_INVALIDPARAM;
  {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    // The factory runs under the lock, so it must not call SetDirectInputFactoryForTests itself.
    if (g_factory) return g_factory(out);
  }
  // Focus is judged by the cooperative level here, so SDL must not drop input on its own.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Paired with the SDL_QuitSubSystem in SdlDirectInput's destructor, one init per input object
  // created here.
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return DIERR_GENERIC;
  *out = std::make_unique<SdlDirectInput>();
  return DI_OK;
}

void SetDirectInputFactoryForTests(std::function<HRESULT(std::unique_ptr<DirectInput>*)> factory) {
  std::lock_guard<std::mutex> lock(g_factoryMutex);
  g_factory = std::move(factory);
}

}  // namespace dinput
