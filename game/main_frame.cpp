/*
 * Builds the renderer and the game window from the record and routes each pumped window message to
 * handlers that change the play state and the renderer's drag and zoom fields. Shut-down runs in
 * two parts. Shutdown, from the close handler or EndWithoutSaving, writes the record when asked,
 * raises the quit flags and stops the sound. FinishShutdown runs later, from HasMainWindow or
 * ReleaseRenderer, and deletes the renderer, waits after a write and drops the window. The scene
 * methods forward to free functions with the host, and the constructor resets the shared flags.
 */
#include "game/main_frame.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <new>

#include "formats/record_messages.h"
#include "game/scenes/scene_frame.h"
#include "game/scenes/loading.h"
#include "game/scenes/scenes.h"
#include "game/frame_host.h"
#include "platform/sys/termination.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/settings_record.h"
#include "sound/sound.h"

// Reset by each CMainFrame constructor, so a new frame in the same process does not start out
// quitting.
bool g_windowActive = true;
std::atomic<int32_t> g_quitRequested{0};
std::atomic<int32_t> g_closing{0};

namespace {

// The music thread's stop keeps the window's events flowing without running any handler.
void PumpEventsOnly() {
  // Pumps only once SDL's event subsystem is running.
  if (SDL_WasInit(SDL_INIT_EVENTS) != 0) SDL_PumpEvents();
}

// 50 steps of 10 ms: a 500 ms wait after a record write, taken on the clock's source, which is the
// scripted clock in tests.
constexpr int kCloseWaitSteps = 50;
constexpr uint32_t kCloseWaitStepMs = 10;

}  // namespace

// The clock keeps waiting only while the scene should not end.
CMainFrame::CMainFrame(SaveData& record, FrameDesktop desktop)
    : record_(record),
      desktop_(std::move(desktop)),
      clock_(*this, SystemClock(), [this] { return !SceneShouldEnd(); }),
      host_(std::make_unique<Host>(*this)) {
  g_windowActive = true;
  g_quitRequested = 0;
  g_closing = 0;
}

CMainFrame::~CMainFrame() {
  ReleaseRenderer();
  StopBgmThread();
  AttachSoundState(nullptr, nullptr);
  // Undoes each link CreateGameWindow made to the record, the sound state and the music thread.
  SetRendererRecord(nullptr);  // the record may go before the renderer's users do
}

SceneHost& CMainFrame::sceneHost() { return *host_; }

bool CMainFrame::PreCreateWindow(win::WindowOptions& cs) {
  dxsystem_dx11* renderer = nullptr;
  try {
    renderer = new dxsystem_dx11();
  } catch (const std::bad_alloc&) {
    return false;
  }
  g_pDXSystem = renderer;
  renderer->screenWidth = record_.screenWidth;
  renderer->screenHeight = record_.screenHeight;
  starCount = StarCountForIndex(record_.starAmountIndex);
  // The window manager's frame is known once the window exists (CreateGameWindow).
  const win::WindowPlacement p = PlaceGameWindow(win::WindowFrame{});
  cs.x = p.clientX;
  cs.y = p.clientY;
  cs.clientWidth = p.clientWidth;
  cs.clientHeight = p.clientHeight;
  return true;
}

win::WindowPlacement CMainFrame::PlaceGameWindow(const win::WindowFrame& frame) const {
  return win::PlaceWindow(record_.screenWidth, record_.screenHeight,
                          win::GetSystemMetric(win::SystemMetric::ScreenWidth),
                          win::GetSystemMetric(win::SystemMetric::ScreenHeight), frame);
}

bool CMainFrame::CreateGameWindow(const std::string& title) {
  win::WindowOptions cs;
  cs.title = title;
  cs.visible = true;
  if (!PreCreateWindow(cs)) return false;
  // Before SDL starts: SIGTERM and SIGINT then close the window from any scene loop.
  InstallTerminationHandlers();
  std::string error;
  window_ = win::GameWindow::Create(cs, &error);
  if (window_ == nullptr) {
    std::fprintf(stderr, "CMainFrame::CreateGameWindow: %s\n", error.c_str());
    return false;
  }
  win::WindowFrame frame;
  // The window is moved only when the frame has some size.
  if (window_->Frame(frame) && frame.FY() + frame.FX() > 0) {
    const win::WindowPlacement p = PlaceGameWindow(frame);
    window_->MoveClientTo(p.clientX, p.clientY);
  }
  window_->SetHandler([this](const win::WindowMessage& m) { return OnMessage(m); });
  win::SetMainGameWindow(window_.get());
  SetRendererRecord(&record_);
  AttachSoundState(&record_, &flacInfo, &flacReader);
  SetBgmWaitPump(&PumpEventsOnly);
  return true;
}

void CMainFrame::ShowGameWindow() {
  if (window_ != nullptr) window_->Show();
}

bool CMainFrame::HasMainWindow() const {
  // Polling this from the outer loop completes a deferred shut-down, after which it returns false.
  if (shutdownPending_) const_cast<CMainFrame*>(this)->FinishShutdown();
  return window_ != nullptr;
}

void CMainFrame::ReleaseRenderer() {
  // Nothing to do once the renderer, the window and any pending shut-down are all gone.
  if (window_ == nullptr && g_pDXSystem == nullptr && !shutdownPending_) return;
  // A no-op after an earlier OnClose, so that close's record write stands and no second one is
  // made.
  Shutdown(false);
  FinishShutdown();
  // A renderer that outlived the window (its creation failed) goes too.
  ReleaseAndDeleteRenderer();
}

bool CMainFrame::SceneShouldEnd() const { return g_pDXSystem == nullptr || g_quitRequested != 0 || shutdownStarted_; }

void CMainFrame::OnClose() { Shutdown(true); }

void CMainFrame::EndWithoutSaving() { Shutdown(false); }

// Write (close paths), flags, sound; the renderer and the window wait until the scenes have
// returned (FinishShutdown).
void CMainFrame::Shutdown(bool writeRecord) {
  // Only the first call counts: Esc followed by the close box neither writes nor waits.
  if (shutdownStarted_) return;
  shutdownStarted_ = true;
  shutdownWrote_ = writeRecord;
  if (writeRecord) WriteRecord();
  g_quitRequested = 1;
  g_closing = 1;
  ShutdownSound();
  shutdownPending_ = true;
}

void CMainFrame::FinishShutdown() const {
  if (!shutdownPending_) return;
  // Cleared first so that any re-entry returns at once.
  shutdownPending_ = false;
  ReleaseAndDeleteRenderer();
  if (shutdownWrote_) {
    CMainFrame* self = const_cast<CMainFrame*>(this);
    for (int i = 0; i < kCloseWaitSteps; ++i) self->clock_.source().Sleep(kCloseWaitStepMs);
  }
  // Unregisters the window only while it is still the registered main window.
  if (win::GetMainGameWindow() == window_.get()) win::SetMainGameWindow(nullptr);
  window_.reset();
  windowGone_ = true;
}

void CMainFrame::EndScene() {
  ::EndScene();
  RunFrameHook();
}

// A button press that the game has read already (a menu chose with it, or a stage or menu began
// after it) is used up: its button-down message, handed on a frame or more later, does nothing.
int CMainFrame::OnMessage(const win::WindowMessage& m) {
  using win::MessageType;
  if (m.pressRead) return 0;
  switch (m.type) {
    case MessageType::Close: OnClose(); break;
    case MessageType::LButtonDown: OnLButtonDown(); break;
    case MessageType::LButtonUp: OnLButtonUp(); break;
    case MessageType::RButtonDown: OnRButtonDown(); break;
    case MessageType::RButtonUp: OnRButtonUp(); break;
    case MessageType::MButtonDown: OnMButtonDown(); break;
    case MessageType::MouseWheel: OnMouseWheel(m.wheelDelta); break;
    case MessageType::MouseMove: OnMouseMove(m.x, m.y); break;
    case MessageType::MouseLeave: OnMouseLeave(); break;
    case MessageType::Activate: OnActivate(m.activation); break;
    default: break;
  }
  return 0;
}

void CMainFrame::OnLButtonDown() {
  if (!g_windowActive) return;
  // Walking starts only during play; the press is dropped in other play states.
  if (playState == PLAY_PLAYING) walkHeld = 1;
}

// Letting go ends walking in every play state, so a walk held into the pause menu stops.
void CMainFrame::OnLButtonUp() {
  if (!g_windowActive) return;
  walkHeld = 0;
}

void CMainFrame::OnRButtonDown() {
  if (!g_windowActive) return;
  dxsystem_dx11* r = g_pDXSystem;
  // The drag starts once per press, recording the pointer as its origin.
  if (playState == PLAY_PLAYING && r != nullptr && r->rightDragActive == 0) {
    r->rightDragActive = 1;
    if (window_ != nullptr) {
      window_->SetCursor(kCursorDrag);
      window_->GetCursorPos(r->dragOrigin.x, r->dragOrigin.y);
    }
  } else if (playState == PLAY_PAUSE_MENU) {
    // In the pause menu a right press closes the menu with the cancel sound.
    playState = PLAY_PLAYING;
    PlaySe(SE_CANCEL);
  }
}

// Letting go ends the camera drag in every play state.
void CMainFrame::OnRButtonUp() {
  if (!g_windowActive) return;
  if (g_pDXSystem != nullptr) g_pDXSystem->rightDragActive = 0;
  if (playState == PLAY_PLAYING && window_ != nullptr) window_->SetCursor(kCursorDrag);
}

void CMainFrame::OnMButtonDown() {
  if (!g_windowActive) return;
  // A press inside the pause menu keeps it open; it does not toggle it closed.
  if (playState != PLAY_PLAYING && playState != PLAY_PAUSE_MENU) return;
  if (playState == PLAY_PLAYING) ClearInputLatches();  // the pause menu opens: older clicks do not act in it
  playState = PLAY_PAUSE_MENU;
  if (window_ != nullptr) window_->SetCursor(win::kCursorSystemArrow);
}

void CMainFrame::OnMouseWheel(int delta) {
  if (!g_windowActive) return;
  if (playState != PLAY_PLAYING || g_pDXSystem == nullptr) return;
  // Each message moves the zoom target by 10 whatever the size: a delta of 120 adds exactly 10.
  if (delta > 0) g_pDXSystem->zoomTarget += 10.0f;
  if (delta < 0) g_pDXSystem->zoomTarget -= 10.0f;
}

void CMainFrame::OnMouseMove(int x, int y) {
  // Set even while the window is inactive.
  mouseMoved = 1;
  if (!g_windowActive) return;
  dxsystem_dx11* r = g_pDXSystem;
  // The cursor is not changed during a camera drag.
  if (playState != PLAY_PLAYING || r == nullptr || r->rightDragActive != 0 || window_ == nullptr) return;
  int cw = 0, ch = 0;
  window_->ClientSize(cw, ch);
  MouseToBackBuffer(x, y, r->screenWidth, r->screenHeight, cw, ch);
  window_->SetCursor(DirectionCursorFor(x, y, r->screenWidth, r->screenHeight));
}

void CMainFrame::OnMouseLeave() {
  if (!g_windowActive) return;
  walkHeld = 0;
  if (g_pDXSystem != nullptr) g_pDXSystem->rightDragActive = 0;
}

// The clear sequence (PLAY_CLEAR_SEQUENCE) runs to its end whatever the focus does.
void CMainFrame::OnActivate(win::Activation state) {
  dxsystem_dx11* r = g_pDXSystem;
  if (state != win::Activation::Inactive) {
    if (window_ != nullptr) window_->BringToFront();
    // On activation play resumes, which leaves the pause menu, unless the stage number is
    // kLeaveGame.
    if (stageNumber != kLeaveGame) {
      if (playState != PLAY_CLEAR_SEQUENCE) playState = PLAY_PLAYING;
      walkHeld = 0;
      if (r != nullptr) r->rightDragActive = 0;
    }
    g_windowActive = true;
  } else {
    g_windowActive = false;
    if (playState != PLAY_CLEAR_SEQUENCE) playState = PLAY_NONE;
    walkHeld = 0;
    if (r != nullptr) r->rightDragActive = 0;
  }
}

bool CMainFrame::HasKeyboardFocus() const { return window_ != nullptr && window_->HasKeyboardFocus(); }

int16_t CMainFrame::GetAsyncKeyState(int key) { return window_ != nullptr ? window_->GetAsyncKeyState(key) : 0; }

void CMainFrame::GetCursorBackBufferPos(int& x, int& y) {
  // Stays at 0,0 when there is no window.
  x = y = 0;
  if (window_ == nullptr) return;
  window_->GetCursorPos(x, y);
  window_->ScreenToClient(x, y);
  int cw = 0, ch = 0;
  window_->ClientSize(cw, ch);
  // Screen, then client, then back-buffer pixels at the host's back-buffer size.
  MouseToBackBuffer(x, y, host_->BackBufferWidth(), host_->BackBufferHeight(), cw, ch);
}

void CMainFrame::ClearInputLatches() {
  if (window_ != nullptr) window_->ForgetKeyPresses();
}

void CMainFrame::KeepWindowAlive() {
  // The idle callback of RunDialog: it collects events and shows the last frame again.
  if (window_ == nullptr) return;
  window_->CollectPendingEvents();
  PresentAgain();
}

void CMainFrame::ShowFrameMessage(const std::string& text) {
  // Without a desktop message function nothing is shown.
  if (desktop_.showMessage)
    RunDialog([this, &text](const FrameDesktop::Idle& idle) { desktop_.showMessage(text, idle); });
}

bool CMainFrame::WriteRecord() {
  return WriteGameRecord(record_, [this](const std::string& text) { ShowFrameMessage(text); });
}

void CMainFrame::BringWindowToFront() {
  if (window_ != nullptr) window_->TakeFocus();
}

void CMainFrame::OpeningSequence() { ::OpeningSequence(*host_); }
void CMainFrame::TitleScene() { ::TitleScene(*host_); }
void CMainFrame::StarFadeIn() { ::StarFadeIn(*host_); }
void CMainFrame::StarFadeOut() { ::StarFadeOut(*host_); }
void CMainFrame::FinalEnding() { ::FinalEnding(*host_); }
void CMainFrame::FirstPartEnding() { ::FirstPartEnding(*host_); }
void CMainFrame::DrawLoadingInfo(int32_t percent, int32_t phase) { ::DrawLoadingInfo(*host_, percent, phase); }
