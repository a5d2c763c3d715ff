#pragma once
// What the start-up needs of the game window: its creation, the start-up load, one stage attempt
// per call, and the release of the renderer at the end. The main window implements it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct SaveData;

class GameFrame {
 public:
  virtual ~GameFrame() = default;

  // Allocates the renderer and creates the window with `title`; false when there is no window.
  virtual bool CreateGameWindow(const std::string& title) = 0;
  // Shows the created window and brings it up to date.
  virtual void ShowGameWindow() = 0;
  // The start-up load, the opening and the title scene; false ends the program.
  virtual bool InitGame() = 0;
  // False once the window has been destroyed (closing it ends the outer loop).
  virtual bool HasMainWindow() const = 0;
  // -1 when the game is to end.
  virtual int32_t StageNumber() const = 0;
  // One attempt at the current stage.
  virtual void PlayStage() = 0;
  // Releases and deletes the renderer when it still exists; safe to call more than once.
  virtual void ReleaseRenderer() = 0;
};

// Makes the game window object over the process's record, which outlives it.
using GameFrameFactory = std::function<std::unique_ptr<GameFrame>(SaveData& record)>;
