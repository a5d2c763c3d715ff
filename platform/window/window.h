#pragma once
// The game window: one SDL window with its OpenGL 4.5 core context. The scene loops take one
// message per frame (PumpOneMessage), which is also where the system's events are collected; the
// key and mouse state is read directly, as the game polls it (GetAsyncKeyState, GetCursorPos),
// as of that frame's collection.
//
// Headless: SDL's offscreen video driver (SDL_VIDEODRIVER=offscreen) gives an EGL context on
// Mesa's llvmpipe with OpenGL 4.5, tessellation, geometry and compute programs; nothing else is
// needed.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/gpu/gl_host.h"
#include "platform/window/cursors.h"
#include "platform/window/messages.h"
#include "platform/window/placement.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace win {

enum class SystemMetric : uint8_t {
  ScreenWidth, ScreenHeight,  // the desktop
};
// Values of the desktop (from the video driver).
int GetSystemMetric(SystemMetric m);

struct WindowOptions {
  std::string title;
  int x = 0, y = 0;                   // client area's top-left corner on the screen
  int clientWidth = 1600, clientHeight = 900;
  bool visible = true;
};

class GameWindow final : public gpu::GlHost {
 public:
  // Opens the window and its GL context (current on the calling thread). Null with a reason
  // in `error` when the video system, the window or a GL 4.5 core context cannot be had.
  static std::unique_ptr<GameWindow> Create(const WindowOptions& options, std::string* error);
  ~GameWindow() override;
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Messages. The handler runs inside PumpOneMessage on the calling thread.
  using Handler = std::function<int(const WindowMessage&)>;
  void SetHandler(Handler h) { handler_ = std::move(h); }
  // Takes one waiting message, if any, and dispatches it; returns the handler's result, 0 when
  // nothing was waiting. Also collects new system events (merging mouse motion), and a request
  // to end the process (SIGTERM, SIGINT: platform/sys/termination.h) as one Close, the message of
  // the close box. Messages belong to the thread that made the window: on any other thread this
  // does nothing.
  int PumpOneMessage();
  // Collects new system events into the waiting messages without dispatching any, so that the
  // window keeps answering the window manager while a dialog's own loop runs. Owner thread only.
  void CollectPendingEvents();
  // Adds a message behind the waiting ones (tests, and the window's own requests).
  void PostMessage(const WindowMessage& m) { queue_.Post(m); }
  size_t pendingMessages() const { return queue_.size(); }

  // Polled input, as of the last collection of events. Reading a mouse button marks its presses
  // so far as read: their button-down messages, when handed on later, say so (pressRead).
  int16_t GetAsyncKeyState(int key);
  // Whether the key is down; its pressed-since-query bit is left for GetAsyncKeyState.
  bool KeyHeld(int key) const;
  void GetCursorPos(int& screenX, int& screenY) const;
  // Collects the events that are waiting (owner thread), then takes back every key's
  // pressed-since-query bit: presses made before now no longer count.
  void ForgetKeyPresses();
  // Times the system's events were collected (tests).
  uint64_t eventCollections() const { return collections_; }
  void ScreenToClient(int& x, int& y) const;
  // Moves the cursor to a client point (tests and scripted input).
  void WarpCursor(int clientX, int clientY);
  // Presses or lets go a key or button as the player would (tests and scripted input).
  void InjectKey(int key, bool down);
  bool HasKeyboardFocus() const;
  // Tests: headless drivers give no focus; this pretends the window has (or lacks) it.
  void SetFocusForTests(bool focused);

  // Cursor of the window (one of the ids of cursors.h); stays until the next call.
  void SetCursor(int cursorId);
  int cursorId() const { return cursorId_; }

  void Show();
  void BringToFront();
  // Brings the window to the front and gives it the keyboard focus (after a dialog of its own,
  // also where no window manager hands the focus back).
  void TakeFocus();
  void ClientSize(int& w, int& h) const;
  // The frame the window manager draws round the window; false while it is not known.
  bool Frame(WindowFrame& frame) const;
  // Moves the window so that its client area's top-left corner is at (x, y) on the screen.
  void MoveClientTo(int x, int y);

  // gpu::GlHost
  bool MakeCurrent() override;
  void ReleaseCurrent() override;
  bool IsCurrent() const override;
  bool ContextAlive() const override { return context_ != nullptr; }
  void SwapBuffers() override;
  void DrawableSize(int& width, int& height) const override;
  void SetSwapInterval(int interval) override;

  SDL_Window* sdlWindow() const { return window_; }

 private:
  GameWindow() = default;
  void CollectEvents();
  static int EventWatch(void* self, SDL_Event* e);
  // Button presses: reported to the watch, collected as messages, and read by the game. A
  // button-down message is the n-th collected press; the watch saw it first, in the same order.
  static constexpr int kButtons = 3;
  uint32_t pressesSeen_[kButtons] = {};
  uint32_t pressesCollected_[kButtons] = {};
  uint32_t pressesRead_[kButtons] = {};

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  MessageQueue queue_;
  InputLatches latches_;
  Handler handler_;
  int cursorId_ = kCursorSystemArrow;
  SDL_Cursor* cursors_[8] = {};
  int focusOverride_ = -1;
  bool watching_ = false;
  bool closedOnRequest_ = false;  // a request to end the process was turned into a Close
  uint64_t collections_ = 0;
  std::thread::id owner_;  // the thread that made the window
  std::mutex currentMutex_;  // one hand-over of the context at a time
};

// A hidden window of that client size (tools and tests).
std::unique_ptr<GameWindow> CreateHiddenWindow(int clientWidth, int clientHeight, std::string* error);

// The game's main window (null while there is none): what the renderer draws into.
GameWindow* GetMainGameWindow();
void SetMainGameWindow(GameWindow* w);

}  // namespace win
