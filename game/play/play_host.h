#pragma once
// What one stage attempt reaches outside the game state and the record: the renderer's camera
// and drawing, the window's input, the sound and the scenes it hands over to. The game window
// implements it over the real renderer; tests implement it with a script.
#include <cstdint>
#include <string>

#include "formats/stage_file.h"
#include "game/play/stage_passes.h"
#include "game/puzzle/puzzle.h"

// The controller as stage play reads it.
struct PlayPad {
  bool present = false;
  uint8_t buttons[32] = {};
  float x = 0, y = 0;    // left stick
  float rx = 0, ry = 0;  // right stick
  bool povUp = false, povDown = false, povLeft = false, povRight = false;
};

// Key-state bits as the window reports them.
inline constexpr int16_t kKeyHeld = static_cast<int16_t>(0x8000);
inline constexpr int16_t kKeyPressedSinceQuery = 1;
inline constexpr int kKeyLeftButton = 0x01;
inline constexpr int kKeyRightButton = 0x02;
inline constexpr int kKeyEscape = 0x1B;

// What stage play hands over to: the other scenes, the shut-down and message boxes.
class PlayScenes {
 public:
  virtual ~PlayScenes() = default;
  virtual void StarFadeIn() = 0;
  virtual void StarFadeOut() = 0;
  virtual void TitleScene() = 0;
  virtual void FinalEnding() = 0;
  // The close box's shut-down: the record is written first.
  virtual void CloseGame() = 0;
  // Esc: the shut-down without writing the record.
  virtual void QuitWithoutRecord() = 0;
  // A message the player must read (a stage that cannot be played).
  virtual void ShowMessage(const std::string& text) = 0;
  // The shut-down's flags.
  virtual bool QuitRequested() = 0;
  virtual bool Closing() = 0;
};

class PlayHost : public PuzzleHost {
 public:
  // PuzzleHost: HasRenderer (the renderer object exists), PlayerX/PlayerZ, PlaySe and
  // RegisterOccluders.

  // The renderer exists and has its device.
  virtual bool HasDevice() const = 0;

  // Camera and player fields of the renderer.
  virtual float& CameraYaw() = 0;
  virtual float& CameraPitch() = 0;
  virtual float& ZoomTarget() = 0;
  virtual float& ZoomCurrent() = 0;
  virtual float& PlayerFacing() = 0;
  virtual void SetCameraTarget(float x, float y, float z) = 0;
  // Ends a camera drag (rightDragActive := 0).
  virtual void StopCameraDrag() = 0;
  virtual int32_t BackBufferWidth() const = 0;
  virtual int32_t BackBufferHeight() const = 0;

  // Scene build: ClearScene, UpdateViewAndLight, BeginMainPass, ResetOccluders,
  // ClearCharacterInstances and the list counts to 0.
  virtual void PrepareScene() = 0;
  // The scene build's own submissions (character instances and counted occluders).
  virtual SubmissionSink& SceneSink() = 0;
  // BeginMainPass and UpdateOrbitCamera after the scene build.
  virtual void FinishSceneBuild() = 0;
  // The world's stage start (with effects on); zoomCurrent is already at the target.
  virtual void StartWorld(int world) = 0;
  // The world's per-tick updates (with effects on).
  virtual void TickWorld(int world, int ticksThisFrame) = 0;
  // The 3-D frame, from UpdateOrbitCamera to BeginScene2.
  virtual void RenderFrame(int64_t tickTotal) = 0;
  // Measures the frame, chooses the next tick count (into the game state), waits, presents and
  // dispatches one window message, then restarts the frame stamps.
  virtual void EndFrame() = 0;
  // Restarts both frame stamps (stage start).
  virtual void RestartFrameClock() = 0;

  // 2-D drawing of the frame.
  virtual void DrawSprite(int32_t alpha, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t slot,
                          float depth, uint32_t colour) = 0;
  virtual void TextDraw(const std::string& text, int32_t x, int32_t y, int32_t red, int32_t green, int32_t blue,
                        int32_t alpha) = 0;
  virtual void TextDrawHighlight(const std::string& text, int32_t x, int32_t y, double k) = 0;

  // Window and input.
  virtual bool HasKeyboardFocus() = 0;
  // 0x8000 while held, | 1 when pressed since the last query of the key (the query clears it).
  virtual int16_t KeyState(int key) = 0;
  // Whether the key is down now, leaving its pressed-since-query bit alone.
  virtual bool KeyHeld(int key) = 0;
  // The mouse pointer in back-buffer pixels (the client area scaled to the back buffer).
  virtual void PointerPosition(int32_t& x, int32_t& y) = 0;
  virtual void SetArrowCursor() = 0;
  // Polls the controller and reads it.
  virtual PlayPad PollPad() = 0;

  // Sound: PlayBgm with the track's file name, and its fade-out.
  virtual void PlayBgmTrack(int track) = 0;
  virtual void FadeOutBgm() = 0;

  // Reads stage file `name` for play: by default through the archive of the data folder (an
  // entry, a packed file or a plain file); only a complete stage is put into `image`. `why`
  // receives the system's reason when a file cannot be opened or read.
  virtual StageStatus ReadStage(const std::string& name, StageImage& image, std::string* why);

  // The record; false when it could not be written.
  virtual bool WriteRecord() = 0;

  // The scenes and the shut-down.
  virtual PlayScenes& Scenes() = 0;
};
