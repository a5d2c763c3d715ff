#pragma once
// The game program from process start to end: processor check, record and its corrections,
// language question, start screen and its choices, the single-instance lock, the game window
// and the outer loop of stage play. Free of any toolkit: the desktop is reached through
// StartupShell, the game window through GameFrame.
#include <cstdint>
#include <memory>
#include <string>

#include "formats/save_data.h"
#include "game/game_frame.h"
#include "game/start_texts.h"
#include "platform/sys/instance_lock.h"

// Number of stages, read by stage play and the stage select.
extern int32_t g_stageCount;

struct ScreenSize {
  int width = 0;
  int height = 0;
};

class StartupShell {
 public:
  virtual ~StartupShell() = default;
  virtual bool CpuHasAvx() = 0;
  virtual ScreenSize PrimaryScreenSize() = 0;
  // A modal message with an OK button (UTF-8, "\r\n" line breaks).
  virtual void ShowMessage(const std::string& text) = 0;
  // The language dialog; it stores the chosen language in `record` itself.
  virtual void ShowLanguageDialog(SaveData& record) = 0;
  // The start screen in the record's language.
  virtual StartChoice ShowStartScreen(const SaveData& record) = 0;
  // Starts a program by absolute path with no arguments, waiting for its end or not.
  virtual bool StartProgram(const std::string& absolutePath, bool wait) = 0;
  // Opens a file with the desktop's default application, not waiting for the application; false
  // with the reason in `why` when it cannot (no opener, or none that takes the file).
  virtual bool OpenDocument(const std::string& absolutePath, std::string& why) = 0;
};

class CMarrowvale3App {
 public:
  CMarrowvale3App(StartupShell& shell, GameFrameFactory makeFrame);
  ~CMarrowvale3App();

  // Runs the whole program; always false. exitCode() then says how the process ends: 0 normally
  // and when another program holds the lock, 1 without AVX or when the game could not start,
  // -1 when no lock could be made.
  bool InitInstance();
  int exitCode() const { return exitCode_; }

  SaveData& record() { return record_; }
  // The game window while it exists (between its creation and the end steps).
  GameFrame* frame() { return frame_.get(); }

 private:
  void WriteRecord();
  void CorrectRecord();
  bool StartScreenLoop();  // true: play
  void RunGame();
  void EndSteps();

  StartupShell& shell_;
  GameFrameFactory makeFrame_;
  SaveData record_;
  ScreenSize screen_;
  InstanceLock instanceMutex_;  // held from the start of play to the end of the process
  std::unique_ptr<GameFrame> frame_;
  int exitCode_ = 0;
};
