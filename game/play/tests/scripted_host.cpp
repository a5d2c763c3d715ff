/*
 * Defines the scripted host's frame hooks, key queries and record writing, plus the fixture that
 * plays a stage. The hooks let a test change input and state at fixed points of each frame.
 */
#include "game/play/tests/scripted_host.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/record_messages.h"
#include "formats/save_data.h"  // Language
#include "formats/stage_text.h"

// Clears the previous frame's draws before afterRender runs, so the 2-D phase fills the lists
// afresh.
void ScriptedHost::RenderFrame(int64_t) {
  sprites.clear();
  texts.clear();
  if (afterRender) afterRender();
}

// The frame count rises before betweenFrames runs, so the hook sees the number of the frame just
// ended.
void ScriptedHost::EndFrame() {
  ++frame;
  g_.ticks = ticksPerFrame;
  if (betweenFrames) betweenFrames();
}

// A press is reported by one query only, then cleared, while held stays until released.
int16_t ScriptedHost::KeyState(int key) {
  int16_t s = held[key] ? kKeyHeld : 0;
  if (pressed[key]) s |= kKeyPressedSinceQuery;
  pressed[key] = false;
  return s;
}

// Counts every call. Unless writeToDisk is set, nothing is written and the call succeeds.
bool ScriptedHost::WriteRecord() {
  ++writes;
  return !writeToDisk || WriteGameRecord(record_, [this](const std::string& text) { ShowMessage(text); });
}

void ScriptedHost::TitleScene() {
  calls.push_back("TitleScene");
  g_.stageNumber = titleSceneStage;
}

// Like the window's handler, the press starts walking only during play.
void ScriptedHost::PressLeft() {
  held[kKeyLeftButton] = true;
  pressed[kKeyLeftButton] = true;
  if (g_.playState == PLAY_PLAYING) g_.walkHeld = 1;
}

void ScriptedHost::ReleaseLeft() {
  held[kKeyLeftButton] = false;
  if (g_.playState == PLAY_PLAYING) g_.walkHeld = 0;
}

void ScriptedHost::PressKey(int key) {
  held[key] = true;
  pressed[key] = true;
}

int ScriptedHost::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

int ScriptedHost::SoundCount(int slot) const {
  return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [&](const Sound& s) { return s.slot == slot; }));
}

void WriteStage(const std::string& dataFolder, const std::string& name, const std::string& text) {
  StageImage image{};
  std::string error;
  ASSERT_TRUE(ParseStageText(text, image, &error)) << error;
  ASSERT_TRUE(WriteStageFile(dataFolder + name, image));
}

PlayFixture::PlayFixture() : g(new GameState), host(*g, record) {
  SetSaveDataDefaults(record);
  record.screenWidth = 320;
  record.screenHeight = 180;
  record.language = LANGUAGE_ENGLISH;
  g->ticks = 1;
}

// Returns 0 when the load fails. Otherwise the count includes the frame that ended the attempt.
int PlayFixture::Play(int stage, int maxFrames) {
  g->stageNumber = stage;
  attempt = std::make_unique<StageAttempt>(*g, record, host, 110);
  if (!attempt->Load()) return 0;
  int frames = 0;
  while (frames < maxFrames) {
    ++frames;
    if (!attempt->Frame()) break;
  }
  return frames;
}
