#pragma once
// A scripted SceneHost: records what the scenes draw and play, answers input from the test's
// script, and keeps time on a clock that only moves when the scene waits (or the script says).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/save_data.h"
#include "game/game_state.h"
#include "game/scenes/frame_clock.h"
#include "game/scenes/scene_host.h"

class TestClock final : public ClockSource {
 public:
  int64_t Counter() override { return ns; }
  int64_t Frequency() override { return 1000000000; }
  uint32_t TimeGetTimeMs() override { return static_cast<uint32_t>(ns / 1000000); }
  void Sleep(uint32_t ms) override {
    ns += static_cast<int64_t>(ms) * 1000000;
    ++sleeps;
  }
  void Spin() override {
    ns += 250000;
    ++spins;
  }
  int64_t ns = 5000000000;
  int sleeps = 0, spins = 0;
};

struct DrawnText {
  std::string text;
  int32_t x, y, r, g, b, a;
};

struct DrawnSprite {
  int32_t alpha, left, top, right, bottom, slot;
};

class FakeSceneHost : public SceneHost {
 public:
  FakeSceneHost();

  // The script runs after every presented frame, with the number of frames so far.
  std::function<void(FakeSceneHost&, int frame)> onFrame;
  // Milliseconds of work every frame takes (added when the frame begins).
  uint32_t workMs = 0;
  // The scene is stopped (as by a closed window) after this many frames.
  int frameLimit = 200000;

  std::unique_ptr<GameState> game{new GameState};
  SaveData record;
  TestClock source;
  FrameClock clock{*game, source, [this] { return alive; }};
  bool alive = true;
  bool device = true;
  int32_t width = 1600, height = 900;
  int stageCount = 110;

  // Input.
  bool focus = true;
  int pointerX = 0, pointerY = 0;  // client pixels (client = back buffer)
  PadState pad{};
  void Press(int key);
  void Release(int key);
  // Pointer on (x, y), left button pressed now and let go after `frames` frames.
  void ClickAt(int x, int y, int frames = 1);

  // What happened.
  int frames = 0;  // presented
  std::vector<DrawnText> texts;      // of the frame being drawn
  std::vector<DrawnText> lastTexts;  // of the last presented frame
  std::vector<DrawnSprite> sprites, lastSprites;
  std::vector<int> sounds;
  std::vector<std::string> music;  // PlayBgm names, "fade" for FadeOutBgm
  int writes = 0, reloads = 0, languageDialogs = 0, closes = 0, questions = 0;
  std::vector<int32_t> levelsSet;  // level * 10 + which
  bool answerYes = true;
  std::function<void(FakeSceneHost&)> onLanguageDialog;

  // The colour a text was last drawn with in the last presented frame (-1 r when it was not).
  DrawnText LastText(const std::string& text) const;
  int Count(int sound) const;

  GameState& Game() override { return *game; }
  SaveData& Record() override { return record; }
  FrameClock& Clock() override { return clock; }
  bool RendererAlive() override { return alive; }
  bool HasDevice() override { return alive && device; }
  void ClearScene() override;
  void BeginScene2() override {}
  void EndScene() override;
  void PumpOneMessage() override {}
  int32_t BackBufferWidth() override { return width; }
  int32_t BackBufferHeight() override { return height; }
  void TextDraw(const std::string& text, int32_t x, int32_t y, int32_t r, int32_t g, int32_t b, int32_t a) override {
    texts.push_back({text, x, y, r, g, b, a});
  }
  // 16 pixels a byte.
  int32_t TextWidth(const std::string& text) override { return static_cast<int32_t>(text.size()) * 16; }
  void DrawSprite(int32_t alpha, int32_t l, int32_t t, int32_t r, int32_t b, int32_t slot, float, uint32_t) override {
    if (slot != 0)
      sprites.push_back({alpha, l, t, r, b, slot});
    else
      starAlpha = alpha;
  }
  void SleepSteady(uint32_t) override {}
  bool HasKeyboardFocus() override { return focus; }
  int16_t GetAsyncKeyState(int key) override;
  void GetCursorClientPos(int& x, int& y) override {
    x = pointerX;
    y = pointerY;
  }
  void ClientSize(int& w, int& h) override {
    w = width;
    h = height;
  }
  void ClearInputLatches() override {
    for (bool& p : pressed_) p = false;
  }
  const PadState* PollJoystick() override { return alive ? &pad : nullptr; }
  void PlaySe(int slot) override { sounds.push_back(slot); }
  void PlayBgm(const std::string& name) override { music.push_back(name); }
  void FadeOutBgm() override { music.push_back("fade"); }
  void ForgetCurrentBgm() override {}
  void SetSoundLevel(int32_t level, int which) override { levelsSet.push_back(level * 10 + which); }
  void StoreBgmVolumeIndex(int32_t level) override { record.bgmVolumeIndex = level; }
  bool HiResMusic() override { return hiRes; }
  int32_t StageCount() override { return stageCount; }
  void WriteRecord() override { ++writes; }
  void CloseWindow() override {
    ++closes;
    alive = false;
    framesAtClose = frames;
    musicAtClose = music.size();
  }
  void ReloadEffects() override { ++reloads; }
  void ShowLanguageDialog() override {
    ++languageDialogs;
    dialogsInsideAFrame += drawing;
    if (onLanguageDialog) onLanguageDialog(*this);
  }
  void ChangeTextFont(const std::string& face) override { fonts.push_back(face); }
  bool AskYesNo(const std::string&, const std::string& text) override {
    ++questions;
    dialogsInsideAFrame += drawing;
    lastQuestion = text;
    return answerYes;
  }

  bool hiRes = false;
  bool drawing = false;         // between ClearScene and the frame's present
  int dialogsInsideAFrame = 0;  // dialogs opened while a frame was being drawn
  int32_t starAlpha = -1;
  int framesAtClose = -1;
  size_t musicAtClose = 0;  // the opacity the stars were last drawn with
  std::vector<std::string> fonts;
  std::string lastQuestion;

 private:
  bool held_[256] = {};
  bool pressed_[256] = {};
  std::vector<std::pair<int, int>> releases_;  // (frame, key)
};
