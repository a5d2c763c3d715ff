// The SDL window headless (offscreen video driver).
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "platform/window/window.h"

using namespace win;

namespace {
std::unique_ptr<GameWindow> OpenWindow() {
  std::string error;
  auto w = CreateHiddenWindow(64, 48, &error);
  EXPECT_NE(w, nullptr) << error;
  return w;
}
TEST(GameWindow, EventsAreCollectedWithoutAHandlerWhileADialogRuns) {
  auto w = OpenWindow();
  ASSERT_NE(w, nullptr);
  int handled = 0;
  w->SetHandler([&](const WindowMessage&) { return ++handled; });
  while (w->PumpOneMessage() != 0) {
  }
  handled = 0;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(w->sdlWindow());
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
  w->CollectPendingEvents();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);  // taken from SDL
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(w->pendingMessages(), 1u);  // and handled with the next frame
  w->PumpOneMessage();
  EXPECT_EQ(handled, 1);
}

TEST(GameWindow, PollingReadsTheFramesCollectionWithoutCollectingAgain) {
  auto w = OpenWindow();
  ASSERT_NE(w, nullptr);
  const uint64_t collected = w->eventCollections();
  int x = 0, y = 0;
  for (int i = 0; i < 3; ++i) w->GetCursorPos(x, y);  // the camera's reads of a frame
  for (int key = 1; key < kKeyCount; ++key) w->GetAsyncKeyState(key);
  w->KeyHeld(VK_LBUTTON);
  EXPECT_EQ(w->eventCollections(), collected);
  w->PumpOneMessage();  // the frame's one collection
  EXPECT_EQ(w->eventCollections(), collected + 1);

  // Forgetting the presses collects once and leaves what is held.
  w->InjectKey(VK_SPACE, true);
  w->InjectKey(VK_RETURN, true);
  w->InjectKey(VK_RETURN, false);
  w->ForgetKeyPresses();
  EXPECT_EQ(w->eventCollections(), collected + 2);
  EXPECT_EQ(static_cast<uint16_t>(w->GetAsyncKeyState(VK_SPACE)), 0x8000u);
  EXPECT_EQ(w->GetAsyncKeyState(VK_RETURN), 0);
}

}  // namespace

TEST(GameWindow, ContextIsGl45CoreAndFollowsTheThread) {
  auto w = OpenWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsCurrent());
  EXPECT_GE(epoxy_gl_version(), 45);
  GLint mask = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
  EXPECT_NE(mask & GL_CONTEXT_CORE_PROFILE_BIT, 0);
  // Another thread cannot take it while it is current here, and can once it is released.
  bool other = true;
  std::thread([&] { other = w->MakeCurrent(); }).join();
  EXPECT_FALSE(other);
  w->ReleaseCurrent();
  std::thread([&] {
    other = w->MakeCurrent();
    w->ReleaseCurrent();
  }).join();
  EXPECT_TRUE(other);
  EXPECT_TRUE(w->MakeCurrent());
}

TEST(GameWindow, OneMessagePerPumpAndPolledInput) {
  auto w = OpenWindow();
  ASSERT_NE(w, nullptr);
  std::vector<WindowMessage> seen;
  w->SetHandler([&](const WindowMessage& m) {
    seen.push_back(m);
    return 7;
  });
  while (w->PumpOneMessage() != 0) {
  }
  seen.clear();
  EXPECT_EQ(w->PumpOneMessage(), 0);  // nothing waiting

  // Another thread (the loading screen's) never takes the window's messages.
  WindowMessage close;
  close.type = MessageType::Close;
  w->PostMessage(close);
  int other = -1;
  std::thread([&] { other = w->PumpOneMessage(); }).join();
  EXPECT_EQ(other, 0);
  EXPECT_EQ(w->pendingMessages(), 1u);
  EXPECT_EQ(w->PumpOneMessage(), 7);
  EXPECT_EQ(seen.back().type, MessageType::Close);
  seen.clear();

  // System events: two motions merge, the click after them waits for the next pump.
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(w->sdlWindow());
  e.motion.x = 5;
  SDL_PushEvent(&e);
  e.motion.x = 9;
  SDL_PushEvent(&e);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.windowID = e.motion.windowID;
  b.button.button = SDL_BUTTON_LEFT;
  b.button.x = 9;
  SDL_PushEvent(&b);
  EXPECT_EQ(w->PumpOneMessage(), 7);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].type, MessageType::MouseMove);
  EXPECT_EQ(seen[0].x, 9);
  EXPECT_EQ(w->pendingMessages(), 1u);
  // The button is already down for the polled state, before its message is dispatched.
  EXPECT_EQ(static_cast<uint16_t>(w->GetAsyncKeyState(VK_LBUTTON)), 0x8001u);
  w->PumpOneMessage();
  EXPECT_EQ(seen.back().type, MessageType::LButtonDown);

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&key);
  key.type = SDL_KEYUP;
  SDL_PushEvent(&key);
  EXPECT_EQ(w->GetAsyncKeyState(VK_ESCAPE), 1);

  w->WarpCursor(20, 30);
  int x = 0, y = 0;
  w->GetCursorPos(x, y);
  w->ScreenToClient(x, y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 30);

  w->SetFocusForTests(false);
  EXPECT_FALSE(w->HasKeyboardFocus());
  w->SetCursor(kCursorMove);
  EXPECT_EQ(w->cursorId(), kCursorMove);
  w->SetCursor(999);  // unknown ids change nothing
  EXPECT_EQ(w->cursorId(), kCursorMove);
}

// A button-down message says whether the game read its press (a poll of the button, or forgetting
// the presses) before the message was handed on. A motion in front makes the press wait a pump.
TEST(GameWindow, AButtonDownSaysWhetherTheGameReadItsPressBeforeIt) {
  auto w = OpenWindow();
  ASSERT_NE(w, nullptr);
  std::vector<WindowMessage> downs;
  w->SetHandler([&](const WindowMessage& m) {
    if (m.type == MessageType::LButtonDown || m.type == MessageType::RButtonDown) downs.push_back(m);
    return 1;
  });
  while (w->PumpOneMessage() != 0) {
  }
  const uint32_t id = SDL_GetWindowID(w->sdlWindow());
  auto push = [&](uint32_t type, uint8_t button, uint32_t window) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = window;
    } else {
      e.button.windowID = window;
      e.button.button = button;
    }
    SDL_PushEvent(&e);
  };
  struct Case {
    const char* name;
    uint8_t button;
    bool otherWindowFirst;                  // a press on another window comes first
    std::function<void(GameWindow&)> read;  // what the game does between the two pumps
    bool pressRead;
  } cases[] = {
      {"polled", SDL_BUTTON_LEFT, false, [](GameWindow& g) { g.GetAsyncKeyState(VK_LBUTTON); }, true},
      {"not polled", SDL_BUTTON_LEFT, false, [](GameWindow&) {}, false},
      {"another button polled", SDL_BUTTON_LEFT, false, [](GameWindow& g) { g.GetAsyncKeyState(VK_RBUTTON); }, false},
      {"presses forgotten", SDL_BUTTON_RIGHT, false, [](GameWindow& g) { g.ForgetKeyPresses(); }, true},
      {"another window's press polled", SDL_BUTTON_LEFT, true, [](GameWindow&) {}, false},
  };
  for (const Case& c : cases) {
    downs.clear();
    if (c.otherWindowFirst) {
      push(SDL_MOUSEBUTTONDOWN, c.button, id + 100);
      w->PumpOneMessage();
      w->GetAsyncKeyState(VK_LBUTTON);
    }
    push(SDL_MOUSEMOTION, 0, id);
    push(SDL_MOUSEBUTTONDOWN, c.button, id);
    push(SDL_MOUSEBUTTONUP, c.button, id);
    w->PumpOneMessage();  // the motion
    EXPECT_TRUE(downs.empty()) << c.name;
    c.read(*w);
    while (w->PumpOneMessage() != 0) {
    }
    ASSERT_EQ(downs.size(), 1u) << c.name;
    EXPECT_NE(downs[0].press, 0u) << c.name;
    EXPECT_EQ(downs[0].pressRead, c.pressRead) << c.name;
  }
  // A message posted by hand counts no press.
  downs.clear();
  WindowMessage posted;
  posted.type = MessageType::LButtonDown;
  w->PostMessage(posted);
  w->GetAsyncKeyState(VK_LBUTTON);
  w->PumpOneMessage();
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_FALSE(downs[0].pressRead);
}
