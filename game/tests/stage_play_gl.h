#pragma once
// Stage play on the real renderer without the game window: a renderer on a hidden window, the
// model table and the stage-play pictures loaded from the archive, and a shell that presents
// each frame at one tick and lets a script act between frames. For the capture program and the
// GL tests.
#include <functional>
#include <memory>
#include <string>

#include "game/stage_play_host.h"

namespace win {
class GameWindow;
}

// The renderer on a hidden window of that size, made the main window with the keyboard focus;
// false (with what failed in `log`) when it cannot start.
bool StartStagePlayRenderer(int width, int height, std::unique_ptr<win::GameWindow>& window, std::string& log);
void StopStagePlayRenderer(std::unique_ptr<win::GameWindow>& window);
// Every model of the model table and the pictures of texture slots 3, 4 and 10 to 17.
void LoadModelsAndPictures(int language);
// The back buffer as a PNG file.
bool SaveFrame(const std::string& path);

class ScriptShell : public StagePlayShell {
 public:
  explicit ScriptShell(GameState& g) : g_(g) {}
  void EndStageFrame() override;
  void RestartFrameStamps() override {}
  // The client area is the back buffer here.
  void PointerPosition(int32_t& x, int32_t& y) override;
  void StarFadeIn() override { log += "StarFadeIn "; }
  void StarFadeOut() override { log += "StarFadeOut "; }
  void TitleScene() override {
    log += "TitleScene ";
    g_.stageNumber = -1;
  }
  void FinalEnding() override { log += "FinalEnding "; }
  void CloseGame() override {
    log += "CloseGame ";
    g_.stageNumber = -1;
  }
  void QuitWithoutRecord() override {
    log += "QuitWithoutRecord ";
    g_.stageNumber = -1;
  }
  void ShowMessage(const std::string& text) override { log += "Message(" + text + ") "; }
  bool QuitRequested() override { return false; }
  bool Closing() override { return false; }

  int frame = 0;  // frames presented
  std::string log;
  // After frame N is presented (the back buffer still holds it), then before the next one.
  std::function<void(int frame)> presented, between;

 private:
  GameState& g_;
};
