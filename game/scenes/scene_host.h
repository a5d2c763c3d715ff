#pragma once
// What the scenes other than stage play (loading screen, star transitions, opening, title scene,
// ending rolls) need of the game: the game state and record, the clock, the renderer's frame
// brackets, text and sprites, polled input, sound and the few desktop services. The game window
// implements it over the real systems; tests script it.
#include <cstdint>
#include <string>

#include "render/joystick.h"  // PadState

struct GameState;
struct SaveData;
class FrameClock;

// Keys the scenes poll.
inline constexpr int kKeyLeftButton = 0x01;
inline constexpr int kKeyRightButton = 0x02;
inline constexpr int16_t kKeyHeld = static_cast<int16_t>(0x8000);
inline constexpr int16_t kKeyPressedSince = 0x0001;

class SceneHost {
 public:
  virtual ~SceneHost() = default;

  virtual GameState& Game() = 0;
  virtual SaveData& Record() = 0;
  virtual FrameClock& Clock() = 0;

  // False once the renderer is gone or the game is shutting down: scenes return.
  virtual bool RendererAlive() = 0;
  // The renderer exists and has its device.
  virtual bool HasDevice() = 0;
  virtual void ClearScene() = 0;
  virtual void BeginScene2() = 0;
  // Presents the frame and dispatches one waiting window message.
  virtual void EndScene() = 0;
  virtual void PumpOneMessage() = 0;
  virtual int32_t BackBufferWidth() = 0;
  virtual int32_t BackBufferHeight() = 0;
  virtual void TextDraw(const std::string& text, int32_t x, int32_t y, int32_t red, int32_t green, int32_t blue,
                        int32_t alpha) = 0;
  virtual void DrawSprite(int32_t alpha, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t slot,
                          float depth, uint32_t colour) = 0;
  // How far a text drawn by TextDraw reaches to the right of its x.
  virtual int32_t TextWidth(const std::string& text) = 0;
  // The loading screen's thread draws under the render lock.
  virtual void LockRenderer() {}
  virtual void UnlockRenderer() {}
  // A real sleep (the loading screen's pause between frames).
  virtual void SleepSteady(uint32_t ms) = 0;

  virtual bool HasKeyboardFocus() = 0;
  // 0x8000 while held, | 1 when pressed since the last query of this key.
  virtual int16_t GetAsyncKeyState(int key) = 0;
  // The pointer in client pixels and the client size.
  virtual void GetCursorClientPos(int& x, int& y) = 0;
  virtual void ClientSize(int& width, int& height) = 0;
  // Forgets presses that happened before now.
  virtual void ClearInputLatches() = 0;
  // Reads the controller; null without a renderer.
  virtual const PadState* PollJoystick() = 0;

  virtual void PlaySe(int slot) = 0;
  virtual void PlayBgm(const std::string& name) = 0;
  virtual void FadeOutBgm() = 0;
  // Lets the next PlayBgm start its track from the beginning even when it is playing.
  virtual void ForgetCurrentBgm() = 0;
  // The volume of level 0 (loudest) to 9; which 0: the music, any other value: every effect.
  virtual void SetSoundLevel(int32_t level, int which) = 0;
  // The music level in the record (the music thread reads it).
  virtual void StoreBgmVolumeIndex(int32_t level) = 0;
  // The music's high-resolution mode (shown on the settings panel).
  virtual bool HiResMusic() = 0;

  // Number of stages of the stage select.
  virtual int32_t StageCount() = 0;
  virtual void WriteRecord() = 0;
  // "end of game": writes the record and shuts the game down (the window goes once the scenes
  // have returned).
  virtual void CloseWindow() = 0;
  // Rebuilds every effect after a filtering change.
  virtual void ReloadEffects() = 0;
  // The modal language dialog (stores the choice in the record).
  virtual void ShowLanguageDialog() = 0;
  // The text system's face after a language change.
  virtual void ChangeTextFont(const std::string& face) = 0;
  // A modal yes/no question; true for yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
};

// The left button is down, or went down since the last query (a press and release within one
// frame); the query takes the press.
inline bool LeftDownOrClicked(SceneHost& host) {
  return (host.GetAsyncKeyState(kKeyLeftButton) & (kKeyHeld | kKeyPressedSince)) != 0;
}

