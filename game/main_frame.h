#pragma once
// CMainFrame: the game's one window and the holder of the whole game state. Its window side:
// creation and placement from the record, the mouse and activation handlers, the frame clock
// (GetElapsedMs, WaitFrame, the tick table), the scenes around stage play and the one orderly
// shut-down. Stage play (PlayStage) lives in game/stage_play.cpp.
//
// Scene loops: measure the frame with GetElapsedMs, turn it into ticks with TicksForElapsed,
// pace with WaitFrame and end the frame with CMainFrame::EndScene (the renderer's EndScene,
// which presents and dispatches one window message, plus the test harness's frame hook). The
// handlers therefore run between frames.
//
// Closing the window inside a frame (the close box, "end of game", Esc) writes the record when it
// should, sets g_quitRequested and g_closing and stops the sound at once; the renderer and the
// window are released only when control is back in the start-up's outer loop, so a scene that
// pumped the closing message never touches freed objects. Scenes test SceneShouldEnd() (or the
// two flags) after every pump and return.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "formats/save_data.h"
#include "game/game_frame.h"
#include "game/game_state.h"
#include "game/scenes/frame_clock.h"
#include "game/scenes/window_geometry.h"
#include "platform/window/placement.h"
#include "platform/window/messages.h"

namespace win {
class GameWindow;
struct WindowOptions;
}  // namespace win
class SceneHost;

// The game window is the active window; the mouse handlers do nothing while it is false.
extern bool g_windowActive;
// Set by the shut-down: a scene loop that sees it at the top of a frame returns. (Atomic: the
// loading thread reads it.)
extern std::atomic<int32_t> g_quitRequested;
// Set by closing the window: stage play returns at the end of the frame that sees it.
extern std::atomic<int32_t> g_closing;

// The desktop services of the game window (Qt in the game, scripted in tests). Each is modal and
// runs its own message loop, which calls `idle` every few milliseconds: the game window then
// keeps answering and showing its last frame while the dialog is open.
struct FrameDesktop {
  using Idle = std::function<void()>;
  // A message box with an OK button (UTF-8; "\n" breaks lines).
  std::function<void(const std::string& text, const Idle& idle)> showMessage;
  // A yes/no message box; true for yes.
  std::function<bool(const std::string& caption, const std::string& text, const Idle& idle)> askYesNo;
  // The language dialog; it stores the choice in the record.
  std::function<void(SaveData& record, const Idle& idle)> languageDialog;
};

inline constexpr const char* kRendererFailedMessage = "初期化に失敗しました。\nInitialization failed.";

class CMainFrame : public GameFrame, public GameState {
 public:
  // `record` is the process's settings-and-progress record; it outlives the window.
  CMainFrame(SaveData& record, FrameDesktop desktop);
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // GameFrame
  bool CreateGameWindow(const std::string& title) override;
  void ShowGameWindow() override;
  bool InitGame() override;
  bool HasMainWindow() const override;
  int32_t StageNumber() const override { return stageNumber; }
  // One attempt at the current stage (game/stage_play.cpp).
  void PlayStage() override;
  void ReleaseRenderer() override;

  // Window creation: allocates the renderer (g_pDXSystem), copies the record's size into it,
  // sets starCount and the window's placement. False without a renderer.
  bool PreCreateWindow(win::WindowOptions& cs);
  // The record's client size on the screen inside the window manager's frame.
  win::WindowPlacement PlaceGameWindow(const win::WindowFrame& frame) const;

  // Handlers (run from the pumped message).
  int OnMessage(const win::WindowMessage& m);
  void OnClose();
  void OnLButtonDown();
  void OnLButtonUp();
  void OnRButtonDown();
  void OnRButtonUp();
  void OnMButtonDown();
  void OnMouseWheel(int delta);
  void OnMouseMove(int x, int y);
  void OnMouseLeave();
  void OnActivate(win::Activation state);

  // Shut-down. OnClose writes the record first; Esc in stage play calls EndWithoutSaving. Both
  // stop the sound at once and leave the renderer and window for the outer loop.
  void EndWithoutSaving();
  // True once the game is shutting down or the renderer is gone.
  bool SceneShouldEnd() const;

  // The frame clock.
  int32_t GetElapsedMs(uint32_t& stamp) { return clock_.GetElapsedMs(stamp); }
  void WaitFrame(uint16_t ticks) { clock_.WaitFrame(ticks); }
  FrameClock& clock() { return clock_; }
  // The renderer's frame end, then the harness's frame hook.
  void EndScene();

  // The scenes around stage play.
  void OpeningSequence();
  void TitleScene();
  void StarFadeIn();
  void StarFadeOut();
  void FinalEnding();
  void FirstPartEnding();
  // Draws the settings panel and loading line (loading screen).
  void DrawLoadingInfo(int32_t percent, int32_t phase);

  // Polled input of the game window.
  bool HasKeyboardFocus() const;
  int16_t GetAsyncKeyState(int key);
  // The pointer in back-buffer pixels.
  void GetCursorBackBufferPos(int& x, int& y);
  // Presses made before now no longer count (a stage starts, a menu opens).
  void ClearInputLatches();
  // Runs a dialog of the desktop: while it is open the window's events are collected (not
  // dispatched) and the last frame is shown again; afterwards the window comes to the front
  // with the keyboard focus.
  template <typename Dialog>
  auto RunDialog(Dialog&& dialog) {
    struct Front {
      CMainFrame* f;
      ~Front() { f->BringWindowToFront(); }
    } front{this};
    return dialog([this] { KeepWindowAlive(); });
  }

  // A message box of the desktop over the game window (RunDialog).
  void ShowFrameMessage(const std::string& text);
  // Writes the record; the first write that fails tells the player (WriteGameRecord).
  bool WriteRecord();

  SaveData& record() { return record_; }
  win::GameWindow* window() const { return window_.get(); }
  SceneHost& sceneHost();
  const FrameDesktop& desktop() const { return desktop_; }

  // Tests and the harness.
  void SetClockSource(ClockSource& source) { clock_.SetSource(source); }
  // Runs after every presented frame (CMainFrame::EndScene and the scenes' frame ends).
  void SetFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }
  void RunFrameHook() {
    if (frameHook_) frameHook_();
  }
  // Runs as every scene frame around stage play begins (the harness adds work time there).
  void SetFrameStartHook(std::function<void()> hook) { frameStartHook_ = std::move(hook); }
  void RunFrameStartHook() {
    if (frameStartHook_) frameStartHook_();
  }

 private:
  class Host;
  class Loader;
  void KeepWindowAlive();
  void BringWindowToFront();
  void ReportDamagedData();
  void Shutdown(bool writeRecord);
  // The deferred part of the shut-down: the renderer, the wait and the window.
  void FinishShutdown() const;

  SaveData& record_;
  FrameDesktop desktop_;
  FrameClock clock_;
  mutable std::unique_ptr<win::GameWindow> window_;
  std::unique_ptr<Host> host_;
  std::function<void()> frameHook_;
  std::function<void()> frameStartHook_;
  std::atomic<bool> shutdownStarted_{false};
  bool shutdownWrote_ = false;
  mutable bool shutdownPending_ = false;
  mutable bool windowGone_ = false;
};
