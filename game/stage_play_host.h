#pragma once
// Stage play on the real renderer, window and sound: the PlayHost the game window hands to each
// attempt. What belongs to the game window itself (its frame clock, the scenes stage play hands
// over to, the shut-down, message boxes) comes through StagePlayShell.
#include <string>
#include <vector>

#include "formats/save_data.h"
#include "game/play/play_host.h"
#include "game/puzzle/occluders.h"

class StagePlayShell : public PlayScenes {
 public:
  // The end of a stage-play frame: measure the frame's work, choose the next tick count, pace,
  // present with one window message, restart both frame stamps.
  virtual void EndStageFrame() = 0;
  // Restart both frame stamps (stage start).
  virtual void RestartFrameStamps() = 0;
  // The mouse pointer in back-buffer pixels.
  virtual void PointerPosition(int32_t& x, int32_t& y) = 0;
};

class RendererPlayHost : public PlayHost, public SubmissionSink {
 public:
  RendererPlayHost(StagePlayShell& shell, const GameState& g, SaveData& record);

  // PuzzleHost
  bool HasRenderer() const override;
  float& PlayerX() override;
  float& PlayerZ() override;
  void PlaySe(int slot) override;
  void RegisterOccluders(const GameState& g) override;

  // PlayHost
  bool HasDevice() const override;
  float& CameraYaw() override;
  float& CameraPitch() override;
  float& ZoomTarget() override;
  float& ZoomCurrent() override;
  float& PlayerFacing() override;
  void SetCameraTarget(float x, float y, float z) override;
  void StopCameraDrag() override;
  int32_t BackBufferWidth() const override;
  int32_t BackBufferHeight() const override;
  void PrepareScene() override;
  SubmissionSink& SceneSink() override { return *this; }
  void FinishSceneBuild() override;
  void StartWorld(int world) override;
  void TickWorld(int world, int ticksThisFrame) override;
  void RenderFrame(int64_t tickTotal) override;
  void EndFrame() override { shell_.EndStageFrame(); }
  void RestartFrameClock() override { shell_.RestartFrameStamps(); }
  void DrawSprite(int32_t alpha, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t slot, float depth,
                  uint32_t colour) override;
  void TextDraw(const std::string& text, int32_t x, int32_t y, int32_t red, int32_t green, int32_t blue,
                int32_t alpha) override;
  void TextDrawHighlight(const std::string& text, int32_t x, int32_t y, double k) override;
  bool HasKeyboardFocus() override;
  int16_t KeyState(int key) override;
  bool KeyHeld(int key) override;
  void PointerPosition(int32_t& x, int32_t& y) override { shell_.PointerPosition(x, y); }
  void SetArrowCursor() override;
  PlayPad PollPad() override;
  void PlayBgmTrack(int track) override;
  void FadeOutBgm() override;
  bool WriteRecord() override;
  PlayScenes& Scenes() override { return shell_; }

  // SubmissionSink: straight to SubmitModel.
  void Submit(const ModelSubmission& s) override;
  void AdvanceOccluderSerial() override;

 private:
  // World effects of this frame: effects on and a world unit that draws.
  bool WorldEffects(int world) const;
  void SubmitPass(StagePass pass, float cutHeight);

  StagePlayShell& shell_;
  const GameState& g_;
  SaveData& record_;
  std::vector<OccluderEntry> occluders_;
  float spare_ = 0.0f;  // the fields' stand-in while no renderer exists
};
