// The joystick: the state conversion, the set-up and re-acquisition rules against a scripted
// device, and the real SDL path with a virtual controller.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "platform/sys/debug_output.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"

using namespace dinput;

TEST(Joystick, StateConversion) {
  DIJOYSTATE s{};
  // Axes in -1000..1000 are scaled to -1..1: 1000 becomes 1.0, 500 becomes 0.5 and -250 becomes
  // -0.25.
  s.lX = 1000;
  s.lY = -1000;
  s.lRx = 500;
  s.lRy = -250;
  // Only the high bit marks a press: 0x80 and 0xFF give 1, while 0x7F gives 0.
  s.rgbButtons[0] = 0x80;
  s.rgbButtons[1] = 0x7F;
  s.rgbButtons[31] = 0xFF;
  struct Hat {
    uint32_t pov;
    bool up, down, left, right;
  } hats[] = {{0, true, false, false, false},      {4500, true, false, false, true},
              {9000, false, false, false, true},   {13500, false, true, false, true},
              {18000, false, true, false, false},  {22500, false, true, true, false},
              {27000, false, false, true, false},  {31500, true, false, true, false},
              {0xFFFFFFFFu, false, false, false, false}, {4501, false, false, false, false}};
  // The hat angles are tried in steps of 4500. A diagonal such as 13500 sets two directions. Both
  // 0xFFFFFFFF and 4501, which is not a step, set none.
  for (const Hat& h : hats) {
    s.rgdwPOV[0] = h.pov;
    PadState pad{};
    CopyJoyState(s, pad);
    EXPECT_EQ(pad.povUp, h.up) << h.pov;
    EXPECT_EQ(pad.povDown, h.down) << h.pov;
    EXPECT_EQ(pad.povLeft, h.left) << h.pov;
    EXPECT_EQ(pad.povRight, h.right) << h.pov;
    EXPECT_EQ(pad.x, 1.0f);
    EXPECT_EQ(pad.y, -1.0f);
    EXPECT_EQ(pad.rx, 0.5f);
    EXPECT_EQ(pad.rx2, 0.5f);
    EXPECT_EQ(pad.ry2, -0.25f);
    EXPECT_EQ(pad.buttons[0], 1);
    EXPECT_EQ(pad.buttons[1], 0);
    EXPECT_EQ(pad.buttons[31], 1);
  }
  // ScaleAxis maps SDL's -32768..32767 onto the given range: each end goes to the matching end,
  // and 0 goes to 0.
  EXPECT_EQ(ScaleAxis(32767, -1000, 1000), 1000);
  EXPECT_EQ(ScaleAxis(-32768, -1000, 1000), -1000);
  EXPECT_EQ(ScaleAxis(0, -1000, 1000), 0);
  EXPECT_EQ(PovFromHat(SDL_HAT_LEFTUP), 31500u);
  // A centred SDL hat gives the same value that means centred in DIJOYSTATE above.
  EXPECT_EQ(PovFromHat(SDL_HAT_CENTERED), 0xFFFFFFFFu);
}

namespace {

// A controller whose answers are scripted call by call.
struct Script {
  int controllers = 1;
  std::deque<HRESULT> acquire;  // answers of Acquire, then DI_OK
  std::deque<HRESULT> reads;    // answers of GetDeviceState, then DI_OK
  HRESULT cooperative = DI_OK;
  // Each call leaves one letter: F or B for a foreground or background cooperative level, "a" for
  // acquire, "u" for unacquire and "r" for a read.
  std::string calls;
  DIJOYSTATE state{};
};

class FakeDevice final : public InputDevice {
 public:
  explicit FakeDevice(Script& s) : s_(s) {}
  HRESULT SetDataFormatJoystick() override { return DI_OK; }
  HRESULT SetCooperativeLevel(win::GameWindow*, uint32_t flags) override {
    // Logs "B" when DISCL_BACKGROUND is set and "F" otherwise.
    s_.calls += (flags & DISCL_BACKGROUND) != 0 ? "B" : "F";
    return s_.cooperative;
  }
  HRESULT SetAxisRange(int32_t, int32_t) override { return DI_OK; }
  HRESULT Acquire() override {
    s_.calls += "a";
    if (s_.acquire.empty()) return DI_OK;
    HRESULT hr = s_.acquire.front();
    s_.acquire.pop_front();
    return hr;
  }
  HRESULT Unacquire() override {
    s_.calls += "u";
    return DI_OK;
  }
  HRESULT GetDeviceState(DIJOYSTATE* st) override {
    s_.calls += "r";
    HRESULT hr = DI_OK;
    if (!s_.reads.empty()) {
      hr = s_.reads.front();
      s_.reads.pop_front();
    }
    // The state is copied only on success, so a failed read leaves the caller's buffer as it was.
    if (hr >= 0) *st = s_.state;
    return hr;
  }

 private:
  Script& s_;
};

class FakeInput final : public DirectInput {
 public:
  explicit FakeInput(Script& s) : s_(s) {}
  HRESULT EnumGameControllers(const std::function<bool(int)>& found) override {
    // Enumeration stops early when the callback returns false.
    for (int i = 0; i < s_.controllers; ++i)
      if (!found(i)) break;
    return DI_OK;
  }
  HRESULT CreateDevice(int, std::unique_ptr<InputDevice>* out) override {
    *out = std::make_unique<FakeDevice>(s_);
    return DI_OK;
  }

 private:
  Script& s_;
};

class JoystickSetUp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The joystick code works through g_pDXSystem, so each test gets a fresh one, deleted in
    // TearDown.
    g_pDXSystem = new dxsystem_dx11();
    SetDirectInputFactoryForTests([this](std::unique_ptr<DirectInput>* out) {
      *out = std::make_unique<FakeInput>(script);
      return DI_OK;
    });
    SetDebugOutputSink([this](const std::string& s) { log += s; });
  }
  void TearDown() override {
    delete g_pDXSystem;
    g_pDXSystem = nullptr;
    // Resets the factory and the sink so later tests get the default input system and output.
    SetDirectInputFactoryForTests({});
    SetDebugOutputSink({});
  }
  Script script;
  std::string log;
};

}  // namespace

TEST_F(JoystickSetUp, NoControllerIsNoFailure) {
  script.controllers = 0;
  EXPECT_TRUE(InitJoystick(nullptr));
  // No controller is logged with code 0 and still counts as a successful set-up.
  EXPECT_EQ(log, "EnumDevices failed or no joystick found: 0x00000000\n");
  EXPECT_FALSE(GetPadState()->present);
  EXPECT_FALSE(PollJoystick());
  EXPECT_FALSE(GetPadState()->present);
}

TEST_F(JoystickSetUp, NoControllerSystemIsNoFailureEither) {
  // The factory itself fails. Its code, 0x80004005, appears in the log, but set-up still succeeds.
  SetDirectInputFactoryForTests([](std::unique_ptr<DirectInput>*) { return DIERR_GENERIC; });
  EXPECT_TRUE(InitJoystick(nullptr));
  EXPECT_EQ(log, "EnumDevices failed or no joystick found: 0x80004005\n");
  EXPECT_FALSE(GetPadState()->present);
  EXPECT_FALSE(PollJoystick());
}

TEST_F(JoystickSetUp, AcquisitionFallsBackAsTheGameExpects) {
  // Foreground refused: retried in foreground, pad absent until a poll reads it.
  script.acquire = {DIERR_OTHERAPPHASPRIO};
  EXPECT_TRUE(InitJoystick(nullptr));
  // The first acquire is refused. The device is unacquired, the foreground level is set again, and
  // the second acquire succeeds.
  EXPECT_EQ(script.calls, "Fa" "uFa");
  EXPECT_FALSE(GetPadState()->present);
  script.state.rgbButtons[3] = 0x80;
  script.state.lX = -1000;
  // The first poll reads the scripted state: button 3 at 0x80 gives 1, and lX at -1000 gives -1.0.
  EXPECT_TRUE(PollJoystick());
  EXPECT_TRUE(GetPadState()->present);
  EXPECT_EQ(GetPadState()->buttons[3], 1);
  EXPECT_EQ(GetPadState()->x, -1.0f);

  // A lost device: absent, the old values kept, background access when foreground fails too.
  script.calls.clear();
  script.reads = {DIERR_INPUTLOST};
  script.acquire = {DIERR_OTHERAPPHASPRIO, DIERR_INPUTLOST};
  EXPECT_FALSE(PollJoystick());
  // The read is lost (r). Unacquire and acquire is refused (u a). Foreground is set again and the
  // acquire is lost (u F a). Background is set and the acquire succeeds on the emptied queue (u B
  // a). The poll still reports false.
  EXPECT_EQ(script.calls, "ruauFauBa");
  EXPECT_TRUE(GetPadState()->present);  // the background acquisition succeeded
  // With no successful read, the last state is kept.
  EXPECT_EQ(GetPadState()->buttons[3], 1);

  // Release clears everything.
  ReleaseJoystick(*g_pDXSystem);
  EXPECT_FALSE(GetPadState()->present);
  EXPECT_EQ(g_pDXSystem->padDevice, nullptr);
}

TEST_F(JoystickSetUp, ARefusedCooperativeLevelFailsTheSetUp) {
  // A refused cooperative level fails InitJoystick and keeps no device.
  script.cooperative = DIERR_GENERIC;
  EXPECT_FALSE(InitJoystick(nullptr));
  EXPECT_EQ(g_pDXSystem->padDevice, nullptr);
}

TEST(JoystickSdl, AVirtualControllerIsReadThroughSdl) {
  std::string error;
  auto window = win::CreateHiddenWindow(16, 16, &error);
  ASSERT_NE(window, nullptr) << error;
  window->SetFocusForTests(true);
  win::SetMainGameWindow(window.get());
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
  // A virtual game controller with 6 axes, 32 buttons and 1 hat.
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 32, 1);
  ASSERT_GE(index, 0) << SDL_GetError();
  g_pDXSystem = new dxsystem_dx11();
  ASSERT_TRUE(InitJoystick(window.get()));
  EXPECT_TRUE(GetPadState()->present);
  SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(j, nullptr);
  // Axis 0 at its maximum gives x 1.0, and axis 3 at its minimum gives rx -1.0.
  SDL_JoystickSetVirtualAxis(j, 0, 32767);
  SDL_JoystickSetVirtualAxis(j, 3, -32768);
  SDL_JoystickSetVirtualButton(j, 7, 1);
  // Right-up sets both up and right, and leaves down clear.
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_RIGHTUP);
  EXPECT_TRUE(PollJoystick());
  PadState& pad = *GetPadState();
  EXPECT_EQ(pad.x, 1.0f);
  EXPECT_EQ(pad.rx, -1.0f);
  EXPECT_EQ(pad.buttons[7], 1);
  EXPECT_TRUE(pad.povUp && pad.povRight && !pad.povDown);
  // Focus lost: the foreground device is lost, and comes back in the background.
  window->SetFocusForTests(false);
  EXPECT_FALSE(PollJoystick());
  EXPECT_TRUE(pad.present);
  // Tear-down order: the renderer system, then the virtual controller, then the joystick
  // subsystem, then the main window reset.
  delete g_pDXSystem;
  g_pDXSystem = nullptr;
  SDL_JoystickDetachVirtual(index);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  win::SetMainGameWindow(nullptr);
}
