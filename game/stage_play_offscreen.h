#pragma once
// Stage play on the real renderer without the game window (the renderer started on a hidden
// window, render/hidden_renderer.h): the model table and the stage-play pictures loaded from
// the archive, and a shell that presents each frame at one tick (or a few) and lets a script act
// between frames. The capture tool, the GL tests and the preview programs draw stage play through it.
#include <functional>
#include <string>
#include <vector>

#include "game/stage_play_host.h"

// What stage play could not load.
struct StagePlayAssets {
  std::vector<int> missingModels;            // model table entries
  std::vector<std::string> missingPictures;  // picture file names
  bool complete() const { return missingModels.empty() && missingPictures.empty(); }
};
// Every model of the model table (walk frames included) and the pictures stage play draws:
// the clear and fall pictures and the eight worlds' backdrops.
StagePlayAssets LoadModelsAndPictures(int language);
// The back buffer as a PNG file.
bool SaveFrame(const std::string& path);

// Stage play for pictures and tests: silent, and a clear leaves the record on disk alone (the
// developer's record beside the programs is never replaced).
class OffscreenPlayHost : public RendererPlayHost {
 public:
  using RendererPlayHost::RendererPlayHost;
  void PlaySe(int) override {}
  void PlayBgmTrack(int) override {}
  void FadeOutBgm() override {}
  bool WriteRecord() override { return true; }
};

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
    g_.stageNumber = kLeaveGame;
  }
  void FinalEnding() override { log += "FinalEnding "; }
  void CloseGame() override {
    log += "CloseGame ";
    g_.stageNumber = kLeaveGame;
  }
  void QuitWithoutRecord() override {
    log += "QuitWithoutRecord ";
    g_.stageNumber = kLeaveGame;
  }
  void ShowMessage(const std::string& text) override { log += "Message(" + text + ") "; }
  bool QuitRequested() override { return false; }
  bool Closing() override { return false; }

  int frame = 0;  // frames presented
  int ticksPerFrame = 1;  // as the game's clock gives them when frames take longer than a tick
  std::string log;
  // After frame N is presented (the back buffer still holds it), then before the next one.
  std::function<void(int frame)> presented, between;

 private:
  GameState& g_;
};
