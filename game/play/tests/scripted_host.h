#pragma once
// A PlayHost without a window: it keeps the renderer's fields, records what is drawn, played and
// called, and lets a test act between frames as the window's handlers would.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/save_data.h"
#include "game/game_state.h"
#include "game/play/stage_attempt.h"

struct DrawnSprite {
  int32_t alpha, left, top, right, bottom, slot;
  uint32_t colour;
};
struct DrawnText {
  std::string text;
  int32_t x, y, red, green, blue, alpha;
  bool highlighted;
};

class ScriptedHost : public PlayHost, public PlayScenes, public SubmissionSink {
 public:
  explicit ScriptedHost(GameState& g, SaveData& record) : g_(g), record_(record) {}

  // PuzzleHost
  bool HasRenderer() const override { return renderer; }
  float& PlayerX() override { return playerX; }
  float& PlayerZ() override { return playerZ; }
  void PlaySe(int slot) override { sounds.push_back({frame, slot}); }
  void RegisterOccluders(const GameState&) override { ++registrations; }

  // PlayHost
  bool HasDevice() const override { return renderer && device; }
  float& CameraYaw() override { return cameraYaw; }
  float& CameraPitch() override { return cameraPitch; }
  float& ZoomTarget() override { return zoomTarget; }
  float& ZoomCurrent() override { return zoomCurrent; }
  float& PlayerFacing() override { return playerFacing; }
  void SetCameraTarget(float, float, float) override {}
  void StopCameraDrag() override { rightDragActive = false; }
  int32_t BackBufferWidth() const override { return record_.screenWidth; }
  int32_t BackBufferHeight() const override { return record_.screenHeight; }
  void PrepareScene() override { calls.push_back("PrepareScene"); }
  SubmissionSink& SceneSink() override { return *this; }
  void FinishSceneBuild() override { calls.push_back("FinishSceneBuild"); }
  void StartWorld(int world) override { calls.push_back("StartWorld " + std::to_string(world)); }
  void TickWorld(int, int) override {}
  void RenderFrame(int64_t) override;
  void EndFrame() override;
  void RestartFrameClock() override {}
  void DrawSprite(int32_t alpha, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t slot, float,
                  uint32_t colour) override {
    sprites.push_back({alpha, left, top, right, bottom, slot, colour});
  }
  void TextDraw(const std::string& text, int32_t x, int32_t y, int32_t r, int32_t gr, int32_t b, int32_t a) override {
    texts.push_back({text, x, y, r, gr, b, a, false});
  }
  void TextDrawHighlight(const std::string& text, int32_t x, int32_t y, double k) override {
    texts.push_back({text, x, y, static_cast<int32_t>(k * 255.0), 255, 0, 255, true});
  }
  bool HasKeyboardFocus() override { return focus; }
  int16_t KeyState(int key) override;
  bool KeyHeld(int key) override { return held[key]; }
  void PointerPosition(int32_t& x, int32_t& y) override { x = cursorX, y = cursorY; }
  void SetArrowCursor() override { calls.push_back("ArrowCursor"); }
  PlayPad PollPad() override { return pad; }
  bool QuitRequested() override { return false; }
  bool Closing() override { return false; }
  void PlayBgmTrack(int track) override { calls.push_back("PlayBgm " + std::to_string(track)); }
  void FadeOutBgm() override { ++fadeOuts; }
  bool WriteRecord() override;
  PlayScenes& Scenes() override { return *this; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void StarFadeIn() override { calls.push_back("StarFadeIn"); }
  void StarFadeOut() override { calls.push_back("StarFadeOut"); }
  void TitleScene() override;
  void FinalEnding() override { calls.push_back("FinalEnding"); }
  void CloseGame() override { calls.push_back("CloseGame"); }
  void QuitWithoutRecord() override { calls.push_back("QuitWithoutRecord"); }

  // SubmissionSink (the scene build)
  void Submit(const ModelSubmission&) override { ++sceneSubmissions; }
  void AdvanceOccluderSerial() override {}

  // The player's hand, as the window's handlers take it.
  void PressLeft();    // left button down (walks in play state 1)
  void ReleaseLeft();  // left button up: the handler ends walking only in play state 1
  void PressKey(int key);
  void PointAt(int32_t x, int32_t y) { cursorX = x, cursorY = y; }

  // Counts of calls by name.
  int Count(const std::string& call) const;
  int SoundCount(int slot) const;

  bool renderer = true, device = true, focus = true;
  float playerX = 0, playerZ = 0, cameraYaw = 0, cameraPitch = 0, zoomTarget = 0, zoomCurrent = 0,
        playerFacing = 0;
  bool rightDragActive = false;
  int32_t cursorX = 0, cursorY = 0;
  PlayPad pad;
  std::map<int, bool> held, pressed;
  int ticksPerFrame = 1;
  int titleSceneStage = -1;       // the stage the title scene returns with
  bool writeToDisk = false;       // WriteRecord writes the record file

  int64_t frame = 0;              // frames ended so far
  struct Sound {
    int64_t frame;
    int slot;
  };
  std::vector<Sound> sounds;
  std::vector<std::string> calls;
  std::vector<std::string> messages;
  std::vector<DrawnSprite> sprites;  // of the current frame
  std::vector<DrawnText> texts;      // of the current frame
  int registrations = 0, sceneSubmissions = 0, fadeOuts = 0, writes = 0;
  // Runs after the 3-D frame, before the 2-D phase of the same frame.
  std::function<void()> afterRender;
  // Runs at the end of each frame, where the window's messages are dispatched.
  std::function<void()> betweenFrames;

 private:
  GameState& g_;
  SaveData& record_;
};

// A stage file in the data folder, from its text form.
void WriteStage(const std::string& dataFolder, const std::string& name, const std::string& text);

// A game state with a record and a host, ready to play a stage.
struct PlayFixture {
  PlayFixture();
  std::unique_ptr<GameState> g;
  SaveData record;
  ScriptedHost host;
  // Load, then frames until the attempt ends or `maxFrames` have run; the frames run.
  int Play(int stage, int maxFrames = 2000);
  std::unique_ptr<StageAttempt> attempt;
};
