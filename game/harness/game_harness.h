#pragma once
// Runs the real game headless for tests: the game window on SDL's offscreen driver at a small
// back-buffer size, a scratch executable's folder holding the build's data archive and music, a
// scripted clock, mouse and controller, and the presented frames saved as PNG.
//
// The scenes run their own frame loops, so a test scripts them from a callback that runs after
// every presented frame of the main thread (OnFrame); the callback moves the mouse, presses
// buttons, sets the controller, saves the frame or closes the window.
//
//   GameHarness h;                       // 320 x 180, English, a controller attached
//   h.OnFrame([&](GameHarness& g) { if (g.frame() == 10) g.Click(100, 50); });
//   ASSERT_TRUE(h.CreateWindow());
//   h.RunInitGame();                     // loading, opening, title scene
//   h.RunOuterLoop(3);                   // PlayStage while a stage is chosen
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/save_data.h"
#include "game/main_frame.h"
#include "game/scenes/frame_clock.h"
#include "platform/dinput/dinput.h"

class TempExeFolder;

struct HarnessOptions {
  int width = 320;
  int height = 180;
  int language = LANGUAGE_ENGLISH;
  bool controller = true;   // a scripted controller is attached
  bool scriptedClock = true;
  // Milliseconds of work each scene frame of the main thread takes on the scripted clock (0: a
  // tick a frame; 40: three ticks a frame). Scenes other than stage play only.
  uint32_t workPerFrameMs = 0;
  // Changes to the record before the window is made.
  std::function<void(SaveData&)> editRecord;
  // Milliseconds the player takes to read a message box, on the scripted clock.
  uint32_t messageReadMs = 0;
};

class GameHarness {
 public:
  explicit GameHarness(HarnessOptions options = {});
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // The scratch executable's folder (trailing '/').
  const std::string& folder() const;
  SaveData& record() { return *record_; }
  CMainFrame* mainFrame() { return framePtr_; }

  // Runs after every presented frame of the main thread.
  void OnFrame(std::function<void(GameHarness&)> script) { script_ = std::move(script); }
  // Runs after every presented frame of the loading thread (under the render lock).
  void OnLoadingFrame(std::function<void(GameHarness&)> script) { loadingScript_ = std::move(script); }
  // Presented frames of the main thread so far, and of the loading thread.
  int frame() const { return frames_; }
  int loadingFrames() const { return loadingFrames_.load(); }

  // The game window (false when it could not be made).
  bool CreateWindow();
  // The start-up load, the opening and the title scene; InitGame's result.
  bool RunInitGame();
  // The start-up's outer loop, at most `attempts` stage attempts.
  void RunOuterLoop(int attempts);
  // The whole program with a scripted desktop: the start screen answers "Start Game" (then
  // "Exit Game"), the language dialog picks the record's language. The process's exit code.
  int RunProgram();
  // Shuts the game down as the start-up's end does (also done by the destructor).
  void Finish();

  // Input: the pointer in back-buffer pixels (scaled to the client, which may be smaller).
  void MoveMouse(int x, int y);
  void Button(int virtualKey, bool down);
  // Press now, let go `frames` frames later.
  void Click(int x, int y, int frames = 2);
  void RightClick(int frames = 2);
  void SetFocus(bool focused);
  // The system's own events for the game window, put in SDL's queue: they reach the game through
  // the window's event watch and its message pump (one message a frame), as the player's do.
  void SystemButton(int virtualKey, bool down);
  void SystemFocus(bool gained);
  // The controller: button i.
  void PadButton(int i, bool down);
  void CloseWindow();

  // The back buffer now, as a PNG file; false when there is nothing to save.
  bool SaveFrame(const std::string& path);

  // Stage numbers with which RunOuterLoop called PlayStage.
  const std::vector<int32_t>& attempts() const { return attempts_; }
  // The message boxes shown so far (the start-up's and the game window's), also said on stderr.
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  void FrameHook();
  void ShowMessage(const std::string& text);
  std::unique_ptr<CMainFrame> MakeFrame(SaveData& record);

  HarnessOptions options_;
  std::unique_ptr<TempExeFolder> folder_;
  ScriptedClock clock_;
  SaveData ownRecord_;
  SaveData* record_ = &ownRecord_;
  std::unique_ptr<CMainFrame> frame_;
  CMainFrame* framePtr_ = nullptr;  // also while the program owns it
  std::function<void(GameHarness&)> script_;
  std::function<void(GameHarness&)> loadingScript_;
  int frames_ = 0;
  std::atomic<int> loadingFrames_{0};
  std::vector<std::pair<int, int>> releases_;  // (frame, virtual key) to let go
  std::vector<int32_t> attempts_;
  std::vector<std::string> messages_;
  std::shared_ptr<dinput::DIJOYSTATE> pad_;
};

// The folder for a test's saved frames: build/test-frames/<name>/ (made when missing).
std::string TestFrameFolder(const std::string& name);
