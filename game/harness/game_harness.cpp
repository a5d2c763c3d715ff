/*
 * Drives the real game from a test, one presented frame at a time. The constructor links the
 * build's data archive and music into a scratch folder and points the runtime folder there. It
 * also prepares the harness's own record and installs a DirectInput factory whose devices read one
 * shared joystick state. MakeFrame builds each CMainFrame with a scripted desktop, the scripted
 * clock when asked, and two hooks. FrameHook counts main-thread frames, lets go of scheduled
 * buttons and runs the test's script. Either CreateWindow then RunInitGame and RunOuterLoop, or
 * RunProgram alone, runs the game; the input helpers act on whichever frame is current.
 */
#include "game/harness/game_harness.h"

#include <SDL2/SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

#include "game/marrowvale3_app.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/screenshot.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

// Set by each harness constructor. FrameHook and the frame-start hook compare against it to tell
// main-thread frames from loading-thread frames, so the harness must be built on the thread that
// runs the scenes.
std::thread::id g_mainThread;

// One scripted controller whose state the harness sets.
class ScriptedDevice final : public dinput::InputDevice {
 public:
  explicit ScriptedDevice(std::shared_ptr<dinput::DIJOYSTATE> state) : state_(std::move(state)) {}
  dinput::HRESULT SetDataFormatJoystick() override { return dinput::DI_OK; }
  dinput::HRESULT SetCooperativeLevel(win::GameWindow*, uint32_t) override { return dinput::DI_OK; }
  dinput::HRESULT SetAxisRange(int32_t, int32_t) override { return dinput::DI_OK; }
  dinput::HRESULT Acquire() override { return dinput::DI_OK; }
  dinput::HRESULT Unacquire() override { return dinput::DI_OK; }
  // Copies the shared state on every poll, so a PadButton call shows at the game's next poll.
  dinput::HRESULT GetDeviceState(dinput::DIJOYSTATE* out) override {
    *out = *state_;
    return dinput::DI_OK;
  }

 private:
  // The same object as the harness's pad_, shared through the factory.
  std::shared_ptr<dinput::DIJOYSTATE> state_;
};

class ScriptedInput final : public dinput::DirectInput {
 public:
  explicit ScriptedInput(std::shared_ptr<dinput::DIJOYSTATE> state) : state_(std::move(state)) {}
  dinput::HRESULT EnumGameControllers(const std::function<bool(int)>& found) override {
    // Without the controller option the state is null and no controller is reported.
    if (state_ != nullptr) found(0);
    return dinput::DI_OK;
  }
  dinput::HRESULT CreateDevice(int, std::unique_ptr<dinput::InputDevice>* out) override {
    *out = std::make_unique<ScriptedDevice>(state_);
    return dinput::DI_OK;
  }

 private:
  std::shared_ptr<dinput::DIJOYSTATE> state_;
};

// The start-up's desktop: "Start Game" once, then "Exit Game"; messages go to `showMessage`.
class ScriptedShell final : public StartupShell {
 public:
  ScriptedShell(int language, std::function<void(const std::string&)> showMessage)
      : language_(language), showMessage_(std::move(showMessage)) {}
  bool CpuHasAvx() override { return true; }
  ScreenSize PrimaryScreenSize() override { return {1920, 1080}; }
  void ShowMessage(const std::string& text) override { showMessage_(text); }
  void ShowLanguageDialog(SaveData& record) override { record.language = static_cast<uint16_t>(language_); }
  // The first call answers play and every later call answers exit, so a program run plays once and
  // then leaves at the next start screen.
  StartChoice ShowStartScreen(const SaveData&) override { return started_++ == 0 ? START_PLAY : START_EXIT_GAME; }
  bool StartProgram(const std::string&, bool) override { return false; }
  bool OpenDocument(const std::string&, std::string& why) override {
    why = "no desktop in the harness";
    return false;
  }

 private:
  int language_;
  std::function<void(const std::string&)> showMessage_;
  int started_ = 0;
};

// A failed link is only reported on stderr; construction goes on.
void LinkInto(const std::string& from, const std::string& to) {
  if (symlink(from.c_str(), to.c_str()) != 0) std::perror(("symlink " + to).c_str());
}

}  // namespace

std::string TestFrameFolder(const std::string& name) {
  // Errors from making the folder are dropped through the error_code; the path is returned either
  // way.
  const std::string folder = BuiltBinFolder() + "../test-frames/" + name + "/";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

GameHarness::GameHarness(HarnessOptions options) : options_(std::move(options)) {
  g_mainThread = std::this_thread::get_id();
  folder_ = std::make_unique<TempExeFolder>();
  const std::string bin = BuiltBinFolder();
  // Links, not copies: the scratch folder reads the build's own archive and music.
  LinkInto(bin + "data/gamedat.afl", folder_->data() + "gamedat.afl");
  LinkInto(bin + "data/gamedat.afd", folder_->data() + "gamedat.afd");
  LinkInto(bin + "bgm", folder_->path() + "bgm");
  // The single-instance lock of this run lies in the scratch folder.
  setenv("XDG_RUNTIME_DIR", folder_->path().c_str(), 1);
  SetSaveDataDefaults(ownRecord_);
  // The language is marked as chosen and taken from the options.
  ownRecord_.languageChosen = 1;
  ownRecord_.language = static_cast<uint16_t>(options_.language);
  if (options_.controller) {
    pad_ = std::make_shared<dinput::DIJOYSTATE>();
    for (uint32_t& pov : pad_->rgdwPOV) pov = 0xFFFFFFFFu;
  }
  // A copy of the pointer is captured, so every DirectInput the game creates shares the controller
  // state that PadButton writes.
  std::shared_ptr<dinput::DIJOYSTATE> pad = pad_;
  dinput::SetDirectInputFactoryForTests([pad](std::unique_ptr<dinput::DirectInput>* out) {
    *out = std::make_unique<ScriptedInput>(pad);
    return dinput::DI_OK;
  });
  RegisterRendererExitHooks();
}

GameHarness::~GameHarness() {
  Finish();
  // Runs after Finish so the game's input objects go before the factory is cleared.
  dinput::SetDirectInputFactoryForTests({});
}

const std::string& GameHarness::folder() const { return folder_->path(); }

std::unique_ptr<CMainFrame> GameHarness::MakeFrame(SaveData& record) {
  // record_ follows the record the frame uses: the harness's own record, or the program's record
  // in RunProgram.
  record_ = &record;
  // The options' size is written first, so editRecord can still override it.
  record.screenWidth = options_.width;
  record.screenHeight = options_.height;
  if (options_.editRecord) options_.editRecord(record);
  FrameDesktop desktop;
  desktop.showMessage = [this](const std::string& text, const FrameDesktop::Idle&) { ShowMessage(text); };
  // Every yes/no question answers yes, and the language dialog leaves the record unchanged.
  desktop.askYesNo = [](const std::string&, const std::string&, const FrameDesktop::Idle&) { return true; };
  desktop.languageDialog = [](SaveData&, const FrameDesktop::Idle&) {};
  auto frame = std::make_unique<CMainFrame>(record, std::move(desktop));
  if (options_.scriptedClock) frame->SetClockSource(clock_);
  frame->SetFrameHook([this] { FrameHook(); });
  frame->SetFrameStartHook([this] {
    // Only main-thread scene frames add work time; loading-thread frames do not move the clock.
    if (options_.workPerFrameMs > 0 && std::this_thread::get_id() == g_mainThread) clock_.Advance(options_.workPerFrameMs);
  });
  // Also set when the program owns the frame, so the input helpers reach its window.
  framePtr_ = frame.get();
  return frame;
}

bool GameHarness::CreateWindow() {
  frame_ = MakeFrame(ownRecord_);
  if (!frame_->CreateGameWindow(kGameWindowTitle)) return false;
  frame_->ShowGameWindow();
  SetFocus(true);
  return true;
}

bool GameHarness::RunInitGame() { return frame_ != nullptr && frame_->InitGame(); }

void GameHarness::RunOuterLoop(int attempts) {
  // Stops after `attempts` stages, once the window is gone (HasMainWindow also completes a pending
  // shut-down), or when the stage number is -1.
  for (int i = 0; i < attempts && frame_->HasMainWindow() && frame_->StageNumber() != -1; ++i) {
    attempts_.push_back(frame_->StageNumber());
    frame_->PlayStage();
  }
}

// The program owns its frame, so frame_ stays null and Finish has nothing to release afterwards.
int GameHarness::RunProgram() {
  ScriptedShell shell(options_.language, [this](const std::string& text) { ShowMessage(text); });
  CMarrowvale3App app(shell, [this](SaveData& record) -> std::unique_ptr<GameFrame> {
    std::unique_ptr<CMainFrame> frame = MakeFrame(record);
    return frame;
  });
  // The window exists once the program has made it; the focus is set with the first frame.
  app.InitInstance();
  // The program's frame and record are gone once InitInstance returns, so the pointers fall back
  // to the harness's own.
  framePtr_ = nullptr;
  record_ = &ownRecord_;
  return app.exitCode();
}

void GameHarness::Finish() {
  if (frame_ != nullptr) {
    frame_->ReleaseRenderer();
    frame_.reset();
    framePtr_ = nullptr;
  }
}

// Each message costs messageReadMs on the scripted clock, as a player's reading time would.
void GameHarness::ShowMessage(const std::string& text) {
  std::fprintf(stderr, "message: %s\n", text.c_str());
  messages_.push_back(text);
  if (options_.scriptedClock) clock_.Advance(options_.messageReadMs);
}

void GameHarness::FrameHook() {
  // Loading-thread frames are only counted and passed to the loading script; scheduled releases
  // and the main script wait for main-thread frames.
  if (std::this_thread::get_id() != g_mainThread) {
    loadingFrames_.fetch_add(1);
    if (loadingScript_) loadingScript_(*this);
    return;
  }
  ++frames_;
  // Focus is set on the first frame because in RunProgram the window appears only inside the
  // program.
  if (frames_ == 1) SetFocus(true);
  for (auto it = releases_.begin(); it != releases_.end();) {
    // A release falls due at its frame or later: Click at frame 10 with frames=2 lets go when
    // frame 12 arrives.
    if (it->first <= frames_) {
      Button(it->second, false);
      it = releases_.erase(it);
    } else {
      ++it;
    }
  }
  // The script runs after the due releases, so it sees this frame's buttons already let go.
  if (script_) script_(*this);
}

// The client may be smaller than the back buffer (the offscreen desktop is 1024 x 768): the
// point is scaled to the client, rounded to the nearest pixel.
void GameHarness::MoveMouse(int x, int y) {
  win::GameWindow* w = framePtr_ != nullptr ? framePtr_->window() : nullptr;
  if (w == nullptr) return;
  int cw = 0, ch = 0;
  w->ClientSize(cw, ch);
  // A record size of zero falls back to the client size, which gives a scale of 1.
  const int bw = record_->screenWidth > 0 ? record_->screenWidth : cw;
  const int bh = record_->screenHeight > 0 ? record_->screenHeight : ch;
  // With a 320-wide back buffer and a 160-wide client, x=101 gives (101*160+160)/320 = 51. When
  // both widths are zero, x passes through unchanged.
  w->WarpCursor(bw > 0 ? (x * cw + bw / 2) / bw : x, bh > 0 ? (y * ch + bh / 2) / bh : y);
}

void GameHarness::Button(int virtualKey, bool down) {
  win::GameWindow* w = framePtr_ != nullptr ? framePtr_->window() : nullptr;
  if (w == nullptr) return;
  // The key is injected into the polled state and also posted as a message, so both polling code
  // and the handlers see it.
  w->InjectKey(virtualKey, down);
  win::WindowMessage m;
  switch (virtualKey) {
    case win::VK_LBUTTON: m.type = down ? win::MessageType::LButtonDown : win::MessageType::LButtonUp; break;
    case win::VK_RBUTTON: m.type = down ? win::MessageType::RButtonDown : win::MessageType::RButtonUp; break;
    case win::VK_MBUTTON: m.type = down ? win::MessageType::MButtonDown : win::MessageType::MButtonUp; break;
    default:
      m.type = down ? win::MessageType::KeyDown : win::MessageType::KeyUp;
      m.key = virtualKey;
      break;
  }
  w->PostMessage(m);
}

void GameHarness::Click(int x, int y, int frames) {
  MoveMouse(x, y);
  Button(win::VK_LBUTTON, true);
  // The release is scheduled by frame count; the press itself is immediate.
  releases_.emplace_back(frames_ + frames, win::VK_LBUTTON);
}

// Presses at the pointer's current position; the mouse is not moved.
void GameHarness::RightClick(int frames) {
  Button(win::VK_RBUTTON, true);
  releases_.emplace_back(frames_ + frames, win::VK_RBUTTON);
}

void GameHarness::SetFocus(bool focused) {
  if (framePtr_ != nullptr && framePtr_->window() != nullptr) framePtr_->window()->SetFocusForTests(focused);
}

void GameHarness::SystemButton(int virtualKey, bool down) {
  win::GameWindow* w = framePtr_ != nullptr ? framePtr_->window() : nullptr;
  if (w == nullptr) return;
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(w->sdlWindow());
  // Keys other than the right and middle buttons become the left button.
  e.button.button = virtualKey == win::VK_RBUTTON ? SDL_BUTTON_RIGHT
                    : virtualKey == win::VK_MBUTTON ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // The event carries the pointer's current SDL position.
  SDL_GetMouseState(&e.button.x, &e.button.y);
  SDL_PushEvent(&e);
}

void GameHarness::SystemFocus(bool gained) {
  win::GameWindow* w = framePtr_ != nullptr ? framePtr_->window() : nullptr;
  if (w == nullptr) return;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(w->sdlWindow());
  e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
}

void GameHarness::PadButton(int i, bool down) {
  // Indices outside 0..31, or a harness without a controller, are ignored.
  if (pad_ != nullptr && i >= 0 && i < 32) pad_->rgbButtons[i] = down ? 0x80 : 0;
}

void GameHarness::CloseWindow() {
  win::GameWindow* w = framePtr_ != nullptr ? framePtr_->window() : nullptr;
  if (w == nullptr) return;
  win::WindowMessage m;
  m.type = win::MessageType::Close;
  // The close is handled only when the game pumps this message, through the frame's close handler.
  w->PostMessage(m);
}

bool GameHarness::SaveFrame(const std::string& path) {
  // False without a renderer, and also when the capture or the PNG write fails.
  if (g_pDXSystem == nullptr) return false;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  return CaptureBackBuffer(*g_pDXSystem, rgba, w, h) && WritePng(path, w, h, rgba);
}
