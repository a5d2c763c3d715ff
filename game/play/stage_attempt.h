#pragma once
// One attempt at a stage: the stage load and scene build, then the frame loop with the ticks,
// the HUD, the fall, the opening cover, the pause menu and the clear sequence, until the attempt
// ends. Everything outside the game state and the record is reached through PlayHost.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/save_data.h"
#include "formats/stage_file.h"
#include "game/play/hud.h"
#include "game/play/pause_menu.h"
#include "game/play/play_host.h"

// "stagexxx.map" for the home-made stage, else "stage%03d.map".
std::string StageFileName(int stageNumber);
// Reads a stage through the archive (an archive entry, a packed file or a plain file of the data
// folder). Only a complete stage with its world and start cell in range is put into `image`.
// `why` (optional) receives the system's reason when a file there cannot be opened or read.
StageStatus ReadStageForPlay(const std::string& name, StageImage& image, std::string* why = nullptr);
// What the player reads when a stage cannot be played, in `language` (English outside 0..11);
// `why`, the system's reason a file could not be opened, follows on its own line when given.
std::string StageLoadMessage(int language, StageStatus status, const std::string& name, const std::string& why = "");
// The same when the stage's entry is damaged in `file` (the archive's data file, or a file of the
// data folder).
std::string StageDamagedMessage(int language, const std::string& name, const std::string& file);
// The record entries of stage n at load: 0 means no record; the home-made stage never keeps one.
void PrepareStageRecords(SaveData& record, int stageNumber);
// Progress after clearing stage n (the home-made stage changes nothing).
int32_t ProgressAfterClear(int32_t progress, int stageNumber);

// The controller latches of stage play, kept for the whole run.
struct PlayPadLatches {
  bool startLatch = false;
  int32_t startIdleFrames = 0;
  PauseJoystick menu;
};
PlayPadLatches& PlayPadState();

class StageAttempt {
 public:
  // `stageCount` is the number of the last stage (its clear leads back to the title menu).
  StageAttempt(GameState& g, SaveData& record, PlayHost& host, int32_t stageCount);

  // The stage load and scene build; false when there is nothing to play (the title scene ran,
  // or there is no renderer).
  bool Load();
  // One frame of the loop; false once the attempt has ended.
  bool Frame();
  // Load, then frames until the attempt ends.
  void Run();

  // Values of the attempt (tests).
  int32_t openingAlpha() const { return openingAlpha_; }
  int32_t pauseChoice() const { return pauseChoice_; }
  bool clearing() const { return clearing_; }
  const MinimapBounds& minimapBounds() const { return bounds_; }

 private:
  // Each returns true when the attempt ends in this frame.
  bool FallAndOpening();
  bool PauseMenu();
  bool ChosenAction();
  bool ClearSequence();
  void DrawHud();
  void WalkAndPad();
  bool MayWalk() const;
  void DrawRectClamped(int32_t alpha, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t slot,
                       uint32_t colour);
  void DrawFullScreenBlack(int32_t alpha);

  GameState& g_;
  SaveData& record_;
  PlayHost& host_;
  int32_t stageCount_;
  int world_ = 0;

  int32_t openingAlpha_ = 255;
  int32_t pauseFadeAlpha_ = 255;
  int32_t pauseChoice_ = PAUSE_NONE;
  int32_t fallPictureAlpha_ = 0;
  int32_t fallBlackAlpha_ = 0;
  MinimapBounds bounds_;
  int64_t tickTotal_ = 0;

  bool fallSoundPlayed_ = false;  // one fall sound per fall
  bool menuWasOpen_ = false;      // the pause menu was open in the last frame
  int32_t walkHeldBeforeMessages_ = 0;  // walkHeld before this frame's window message
  bool clearing_ = false;         // the clear sequence runs to its end once begun
  bool clockHeld_ = false;        // the opening cover held the clock at 0 in this frame
  int32_t coverPlayTime_ = -1;    // ms played under the opening cover (-1 before its first frame)
  PlayPad pad_;                   // the controller as last polled
  std::vector<SpriteRect> minimap_;
};
