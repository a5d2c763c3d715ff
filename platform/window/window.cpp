/*
 * Runs the game window on SDL with an OpenGL 4.5 core context. An event watch latches keys and
 * buttons as soon as SDL queues each event, so polled state is current even while messages wait.
 * Only the thread that created the window turns SDL events into WindowMessages, once per pump, and
 * dispatches one of them per pump to the handler. Three press counters per mouse button (seen by
 * the watch, collected into messages, read by the game) let each button-down say whether its press
 * was already polled. Binding the context to a thread goes through one mutex.
 */
#include "platform/window/window.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdio>
#ifdef MARV3_SANITIZE_BUILD
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

#include "platform/sys/termination.h"

namespace win {

namespace {

std::atomic<GameWindow*> g_mainWindow{nullptr};

int VirtualKeyOf(SDL_Keycode k) {
  // SDL letter keycodes are the lowercase ASCII codes, so SDLK_c becomes 'C' (0x43); unmapped keys
  // give 0, which the latches ignore and collection drops.
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
  switch (k) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    default: return 0;
  }
}

// Other buttons give 0, so presses of extra buttons change no latch and count nowhere.
int ButtonKey(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
    default: return 0;
  }
}

// Index of a mouse button's virtual key among the counted buttons, -1 for others.
int ButtonSlot(int key) {
  switch (key) {
    case VK_LBUTTON: return 0;
    case VK_RBUTTON: return 1;
    case VK_MBUTTON: return 2;
    default: return -1;
  }
}

int ButtonDownSlot(MessageType t) {
  switch (t) {
    case MessageType::LButtonDown: return 0;
    case MessageType::RButtonDown: return 1;
    case MessageType::MButtonDown: return 2;
    default: return -1;
  }
}

// The slot indexes the cache of created cursors; -1 makes SetCursor ignore the id.
int CursorSlot(int id) {
  switch (id) {
    case kCursorArrowUp: return 0;
    case kCursorArrowRight: return 1;
    case kCursorArrowLeft: return 2;
    case kCursorArrowDown: return 3;
    case kCursorMove: return 4;
    case kCursorSystemArrow: return 5;
    default: return -1;
  }
}

// SDL keeps per-thread data (the current context, the last error) that it gives back only for
// threads it started itself: a thread of ours that reaches SDL here gives it back as it ends.
void GiveBackSdlThreadDataAtThreadEnd() {
  struct AtThreadEnd {
    ~AtThreadEnd() { SDL_TLSCleanup(); }
  };
  // The first call on each thread constructs the object, and its destructor runs as that thread
  // ends; later calls on that thread find it already there.
  thread_local AtThreadEnd atEnd;
  (void)atEnd;
}

#ifdef MARV3_SANITIZE_BUILD
// Sanitizer builds keep the GL libraries SDL loaded (EGL, GL, the dispatch, the driver) to the end
// of the program: unloaded with the video system, the blocks their globals still hold would count
// as leaks and their frames would have no names in the reports.
void KeepGlLibrariesLoaded() {
  std::vector<std::string> loaded;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name != nullptr) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &loaded);
  for (const std::string& path : loaded) {
    // A path with no slash gives npos, and npos + 1 wraps to 0, so the whole path is taken as the
    // name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // RTLD_NOLOAD opens only what is already loaded, and RTLD_NODELETE keeps it from being
    // unloaded later.
    if (name.rfind("libEGL", 0) == 0 || name.rfind("libGL", 0) == 0 || name.rfind("libglapi", 0) == 0 ||
        name.rfind("libgbm", 0) == 0 || name.find("_dri.so") != std::string::npos)
      dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}
#endif

SDL_Surface* SurfaceOf(const CursorImage& img) {
  // SDL borrows the pixel vector without copying it, so the image must outlive the surface; every
  // caller frees the surface right after using it.
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(img.pixels.data()), img.width, img.height, 32,
                                            img.width * 4, SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

int GetSystemMetric(SystemMetric m) {
  switch (m) {
    case SystemMetric::ScreenWidth:
    case SystemMetric::ScreenHeight: {
      // Starts the video system if nothing has started it yet, and reports 0 when that or the
      // desktop mode query fails.
      if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
      SDL_DisplayMode mode;
      if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
      return m == SystemMetric::ScreenWidth ? mode.w : mode.h;
    }
  }
  return 0;
}

std::unique_ptr<GameWindow> GameWindow::Create(const WindowOptions& o, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<GameWindow> {
    if (error != nullptr) *error = why + ": " + SDL_GetError();
    return nullptr;
  };
  // Setting this to "0" stops SDL from capturing the mouse while a button is held down.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("video system");
  std::unique_ptr<GameWindow> w(new GameWindow());
  // Only this thread may later collect or dispatch events; pumping from another thread returns 0.
  w->owner_ = std::this_thread::get_id();
  // SDL reads these attributes when the window and context are created, so they are set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  uint32_t flags = SDL_WINDOW_OPENGL | (o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  w->window_ = SDL_CreateWindow(o.title.c_str(), o.x, o.y, o.clientWidth, o.clientHeight, flags);
  // Without a window the destructor would not quit the subsystems, so this path releases its own
  // reference.
  if (w->window_ == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return fail("window");
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  // Returning here destroys w, whose destructor frees the window and quits the subsystems.
  if (w->context_ == nullptr) return fail("OpenGL 4.5 core context");
#ifdef MARV3_SANITIZE_BUILD
  KeepGlLibrariesLoaded();
#endif
  CursorImage icon;
  if (MakeCursorImage(kIconGame, icon)) {
    if (SDL_Surface* s = SurfaceOf(icon)) {
      SDL_SetWindowIcon(w->window_, s);
      SDL_FreeSurface(s);
    }
  }
  // The watch keeps w's raw pointer, and the destructor removes it before the window goes away.
  SDL_AddEventWatch(&GameWindow::EventWatch, w.get());
  w->watching_ = true;
  gpu::RegisterGlHost(w.get());
  return w;
}

// Undoes Create in reverse: the global pointer and the watch go first, so nothing reaches a
// half-destroyed window, then the cursors, the context and the window.
GameWindow::~GameWindow() {
  gpu::UnregisterGlHost(this);
  if (g_mainWindow.load() == this) g_mainWindow.store(nullptr);
  if (watching_) SDL_DelEventWatch(&GameWindow::EventWatch, this);
  for (SDL_Cursor*& c : cursors_)
    if (c != nullptr) {
      SDL_FreeCursor(c);
      c = nullptr;
    }
  if (context_ != nullptr) {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    // Matches the Create that succeeded, since SDL counts each subsystem's inits and quits.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

// Runs as SDL queues each event, so the polled key state is current even while messages wait.
int GameWindow::EventWatch(void* self, SDL_Event* e) {
  GameWindow* w = static_cast<GameWindow*>(self);
  switch (e->type) {
    case SDL_KEYDOWN:
      // Auto-repeat events are skipped, so holding a key marks one press and not one per repeat.
      if (e->key.repeat == 0) w->latches_.Press(VirtualKeyOf(e->key.keysym.sym));
      break;
    case SDL_KEYUP: w->latches_.Release(VirtualKeyOf(e->key.keysym.sym)); break;
    case SDL_MOUSEBUTTONDOWN: {
      const int key = ButtonKey(e->button.button);
      w->latches_.Press(key);
      // Presses are counted here for every window, with no window check, and the collection below
      // counts them in the same way.
      if (const int slot = ButtonSlot(key); slot >= 0) ++w->pressesSeen_[slot];
      break;
    }
    case SDL_MOUSEBUTTONUP: w->latches_.Release(ButtonKey(e->button.button)); break;
    case SDL_WINDOWEVENT:
      // Letting every key go on focus loss means no key stays held while another window has the
      // keyboard.
      if (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST) w->latches_.ReleaseAll();
      break;
    default: break;
  }
  return 1;
}

void GameWindow::CollectEvents() {
  // The counter lets tests check that polling the state never collects events.
  ++collections_;
  // A termination signal posts one Close, and closedOnRequest_ stops the signal from posting more
  // on later pumps.
  if (!closedOnRequest_ && TerminationSignal() != 0) {
    closedOnRequest_ = true;
    WindowMessage close;
    close.type = MessageType::Close;
    queue_.Post(close);
  }
  SDL_Event e;
  uint32_t id = window_ != nullptr ? SDL_GetWindowID(window_) : 0;
  while (SDL_PollEvent(&e) != 0) {
    WindowMessage m;
    switch (e.type) {
      // A quit request closes the window, whichever window it came from.
      case SDL_QUIT: m.type = MessageType::Close; break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != id) continue;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          m.type = MessageType::Close;
        } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
          m.type = MessageType::MouseLeave;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          m.type = MessageType::Activate;
          m.activation = Activation::Active;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          m.type = MessageType::Activate;
          m.activation = Activation::Inactive;
        } else {
          continue;
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.windowID != id) continue;
        m.type = MessageType::MouseMove;
        m.x = e.motion.x;
        m.y = e.motion.y;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const int slot = ButtonSlot(ButtonKey(e.button.button));
        if (down && slot >= 0) {
          // Every press the watch saw is counted here too, whichever window it went to.
          uint32_t& n = pressesCollected_[slot];
          // Collection keeps pace with the watch's count: with 2 seen and 1 collected, this down
          // gets press 2, and n never passes the seen count. Counting comes before the window
          // check, so a press on another window still moves the count forward.
          n = n < pressesSeen_[slot] ? n + 1 : pressesSeen_[slot];
          m.press = n;
        }
        if (e.button.windowID != id) continue;
        if (e.button.button == SDL_BUTTON_LEFT) m.type = down ? MessageType::LButtonDown : MessageType::LButtonUp;
        else if (e.button.button == SDL_BUTTON_RIGHT) m.type = down ? MessageType::RButtonDown : MessageType::RButtonUp;
        else if (e.button.button == SDL_BUTTON_MIDDLE) m.type = down ? MessageType::MButtonDown : MessageType::MButtonUp;
        else continue;
        m.x = e.button.x;
        m.y = e.button.y;
        break;
      }
      case SDL_MOUSEWHEEL:
        // Horizontal-only scrolls are dropped, a flipped direction is negated, and each notch
        // becomes 120; the cursor is read from the current mouse state.
        if (e.wheel.windowID != id || e.wheel.y == 0) continue;
        m.type = MessageType::MouseWheel;
        m.wheelDelta = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
        SDL_GetMouseState(&m.x, &m.y);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        m.type = e.type == SDL_KEYDOWN ? MessageType::KeyDown : MessageType::KeyUp;
        m.key = VirtualKeyOf(e.key.keysym.sym);
        // Keys with no virtual key become no message, though key events carry no window check.
        if (m.key == 0) continue;
        break;
      default: continue;
    }
    queue_.Post(m);
  }
}

void GameWindow::CollectPendingEvents() {
  // Another thread's call does nothing, so a dialog on the owner thread can take events from SDL
  // and leave them for later frames.
  if (std::this_thread::get_id() == owner_) CollectEvents();
}

int GameWindow::PumpOneMessage() {
  // A wrong thread returns 0 and leaves the queue untouched, the same as an empty queue.
  if (std::this_thread::get_id() != owner_) return 0;
  CollectEvents();
  WindowMessage m;
  if (!queue_.Take(m)) return 0;
  // The test traces this: the watch sees a press as k + 1, which queues behind a motion; a poll
  // then sets read to k + 1, and on the next pump k + 1 <= k + 1 gives true. Posted messages carry
  // press 0 and stay false.
  if (const int slot = ButtonDownSlot(m.type); slot >= 0 && m.press != 0) m.pressRead = m.press <= pressesRead_[slot];
  // A handler's result of 0 looks the same to the caller as an empty queue.
  return handler_ ? handler_(m) : 0;
}

int16_t GameWindow::GetAsyncKeyState(int key) {
  // Polling a button counts every press the watch has seen so far as read; no events are collected
  // here.
  if (const int slot = ButtonSlot(key); slot >= 0) pressesRead_[slot] = pressesSeen_[slot];
  return latches_.AsyncKeyState(key);
}

bool GameWindow::KeyHeld(int key) const { return latches_.Held(key); }

void GameWindow::ForgetKeyPresses() {
  if (std::this_thread::get_id() == owner_) {
    ++collections_;
    // Pumping runs the watch on presses still waiting in the system, so they are cleared below;
    // their messages come on the next pump.
    SDL_PumpEvents();  // queued for the next message, latched by the watch now
  }
  for (int slot = 0; slot < kButtons; ++slot) pressesRead_[slot] = pressesSeen_[slot];
  latches_.ForgetPresses();
}

// Changes only the latches: no SDL event, message or press count is made.
void GameWindow::InjectKey(int key, bool down) {
  if (down)
    latches_.Press(key);
  else
    latches_.Release(key);
}

void GameWindow::GetCursorPos(int& screenX, int& screenY) const {
  int x = 0, y = 0, wx = 0, wy = 0;
  SDL_GetMouseState(&x, &y);
  SDL_GetWindowPosition(window_, &wx, &wy);
  // SDL gives the mouse inside the window, so adding the window's position gives screen
  // coordinates; ScreenToClient takes the same position back off.
  screenX = wx + x;
  screenY = wy + y;
}

void GameWindow::ScreenToClient(int& x, int& y) const {
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(window_, &wx, &wy);
  x -= wx;
  y -= wy;
}

void GameWindow::WarpCursor(int clientX, int clientY) { SDL_WarpMouseInWindow(window_, clientX, clientY); }

bool GameWindow::HasKeyboardFocus() const {
  // A value below 0 means no override, so SDL's keyboard focus decides.
  if (focusOverride_ >= 0) return focusOverride_ == 1;
  return window_ != nullptr && SDL_GetKeyboardFocus() == window_;
}

void GameWindow::SetFocusForTests(bool focused) { focusOverride_ = focused ? 1 : 0; }

void GameWindow::SetCursor(int id) {
  int slot = CursorSlot(id);
  if (slot < 0) return;
  // The id is recorded even when no cursor can be made, so cursorId() reports the request on
  // headless drivers.
  cursorId_ = id;
  if (cursors_[slot] == nullptr) {
    if (id == kCursorSystemArrow) {
      cursors_[slot] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    } else {
      CursorImage img;
      // The system arrow is handled above, so every other slot id has a picture and the result is
      // not checked.
      MakeCursorImage(id, img);
      if (SDL_Surface* s = SurfaceOf(img)) {
        cursors_[slot] = SDL_CreateColorCursor(s, img.hotX, img.hotY);
        SDL_FreeSurface(s);
      }
    }
  }
  if (cursors_[slot] != nullptr) SDL_SetCursor(cursors_[slot]);  // headless drivers have no cursors
}

void GameWindow::Show() { SDL_ShowWindow(window_); }
void GameWindow::BringToFront() { SDL_RaiseWindow(window_); }
void GameWindow::TakeFocus() {
  SDL_RaiseWindow(window_);
  SDL_SetWindowInputFocus(window_);
}
void GameWindow::ClientSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }

bool GameWindow::Frame(WindowFrame& frame) const {
  int top = 0, left = 0, bottom = 0, right = 0;
  // On failure the frame is left as it was. The right border is not read, because WindowFrame
  // keeps a single side width.
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return false;
  frame.side = left;
  frame.top = top;
  frame.bottom = bottom;
  return true;
}

void GameWindow::MoveClientTo(int x, int y) { SDL_SetWindowPosition(window_, x, y); }

// The driver must not see the context bound on one thread while it is still being let go on
// another, so hand-overs never overlap.
bool GameWindow::MakeCurrent() {
  // Registers the current thread so its SDL data is given back when it ends, before the context is
  // bound there.
  GiveBackSdlThreadDataAtThreadEnd();
  std::lock_guard<std::mutex> lock(currentMutex_);
  // False means there is no context or SDL refused to bind it, which the tests show happening
  // while another thread has it current.
  return context_ != nullptr && SDL_GL_MakeCurrent(window_, context_) == 0;
}
void GameWindow::ReleaseCurrent() {
  GiveBackSdlThreadDataAtThreadEnd();
  std::lock_guard<std::mutex> lock(currentMutex_);
  SDL_GL_MakeCurrent(window_, nullptr);
}
bool GameWindow::IsCurrent() const { return context_ != nullptr && SDL_GL_GetCurrentContext() == context_; }
void GameWindow::SwapBuffers() { SDL_GL_SwapWindow(window_); }
void GameWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }
// Applies to the context current on the calling thread.
void GameWindow::SetSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }

std::unique_ptr<GameWindow> CreateHiddenWindow(int clientWidth, int clientHeight, std::string* error) {
  // All options other than these three keep their defaults.
  WindowOptions o;
  o.clientWidth = clientWidth;
  o.clientHeight = clientHeight;
  o.visible = false;
  return GameWindow::Create(o, error);
}

GameWindow* GetMainGameWindow() { return g_mainWindow.load(); }
// An atomic, so any thread can read it; the destructor clears it when it points at the window
// being destroyed.
void SetMainGameWindow(GameWindow* w) { g_mainWindow.store(w); }

}  // namespace win
