/*
 * Declares the nested class that lets scenes use a CMainFrame through the SceneHost interface. It
 * holds only a reference to the frame, so the frame must outlive it. The inline members hand out
 * the frame's own game state, record and clock and pass focus, key, latch and close calls straight
 * to the frame; the out-of-line ones wrap the renderer, window and sound and look at RendererAlive
 * before drawing.
 */
#pragma once
// The game window's SceneHost: the scenes' view of the real renderer, window, sound and
// desktop. Between the shut-down and the end of the frame every drawing call is skipped.
#include "game/main_frame.h"
#include "game/scenes/scene_host.h"

class CMainFrame::Host final : public SceneHost {
 public:
  explicit Host(CMainFrame& frame) : f_(frame) {}

  // The frame converts to GameState&, so the game state scenes change is the frame object itself.
  GameState& Game() override { return f_; }
  SaveData& Record() override { return f_.record_; }
  FrameClock& Clock() override { return f_.clock_; }

  // The one flag every drawing guard reads: alive until the frame reports that the scene should
  // end.
  bool RendererAlive() override { return !f_.SceneShouldEnd(); }
  bool HasDevice() override;
  void ClearScene() override;
  void BeginScene2() override;
  void EndScene() override;
  void PumpOneMessage() override;
  int32_t BackBufferWidth() override;
  int32_t BackBufferHeight() override;
  void TextDraw(const std::string& text, int32_t x, int32_t y, int32_t red, int32_t green, int32_t blue,
                int32_t alpha) override;
  void DrawSprite(int32_t alpha, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t slot, float depth,
                  uint32_t colour) override;
  int32_t TextWidth(const std::string& text) override;
  void LockRenderer() override;
  void UnlockRenderer() override;
  void SleepSteady(uint32_t ms) override;

  bool HasKeyboardFocus() override { return f_.HasKeyboardFocus(); }
  int16_t GetAsyncKeyState(int key) override { return f_.GetAsyncKeyState(key); }
  void GetCursorClientPos(int& x, int& y) override;
  void ClientSize(int& width, int& height) override;
  void ClearInputLatches() override { f_.ClearInputLatches(); }
  const PadState* PollJoystick() override;

  void PlaySe(int slot) override;
  void PlayBgm(const std::string& name) override;
  void FadeOutBgm() override;
  void ForgetCurrentBgm() override;
  void SetSoundLevel(int32_t level, int which) override;
  void StoreBgmVolumeIndex(int32_t level) override;
  bool HiResMusic() override;

  int32_t StageCount() override;
  void WriteRecord() override;
  void CloseWindow() override { f_.OnClose(); }
  void ReloadEffects() override;
  void ShowLanguageDialog() override;
  void ChangeTextFont(const std::string& face) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;

 private:
  // Not owned; assigned once in the constructor and used for every call.
  CMainFrame& f_;
};
