/*
 * Implements the scripted host's input and frame bookkeeping: a press sets a held flag and a
 * one-shot latch, ClearScene advances the test clock by the frame's work, and EndScene presents
 * the frame, performs due releases, runs the script and stops the scene at the frame limit.
 */
#include "game/scenes/tests/fake_scene_host.h"

#include "formats/save_data.h"  // kLanguageCount, Language

FakeSceneHost::FakeSceneHost() {
  SetSaveDataDefaults(record);
  record.languageChosen = 1;
  record.language = LANGUAGE_ENGLISH;
  game->starCount = 100;
  game->perfCounterPresent = 1;
  game->perfFrequency = source.Frequency();
  for (uint32_t i = 0; i < 32; ++i) pad.buttons[i] = 0;
  pad.present = true;
}

void FakeSceneHost::Press(int key) {
  // Keys are masked to 0–255, so any code indexes the 256-entry tables.
  held_[key & 0xFF] = true;
  pressed_[key & 0xFF] = true;
}

void FakeSceneHost::Release(int key) { held_[key & 0xFF] = false; }

void FakeSceneHost::ClickAt(int x, int y, int frames) {
  pointerX = x;
  pointerY = y;
  Press(kKeyLeftButton);
  // Due when `frames` more frames have been presented; with the default 1, a click made before the
  // first frame is let go as frame 1 is presented.
  releases_.emplace_back(this->frames + frames, kKeyLeftButton);
}

int16_t FakeSceneHost::GetAsyncKeyState(int key) {
  const int k = key & 0xFF;
  int16_t state = static_cast<int16_t>((held_[k] ? kKeyHeld : 0) | (pressed_[k] ? kKeyPressedSince : 0));
  // Reading clears the latch, so a press is reported once.
  pressed_[k] = false;
  return state;
}

void FakeSceneHost::ClearScene() {
  drawing = true;
  texts.clear();
  sprites.clear();
  // With workMs 40, every frame takes 40 ms, which is 3 ticks.
  source.ns += static_cast<int64_t>(workMs) * 1000000;
}

void FakeSceneHost::EndScene() {
  drawing = false;
  ++frames;
  lastTexts = texts;
  lastSprites = sprites;
  // Releases run before the script, so the script may press the same key again.
  for (auto it = releases_.begin(); it != releases_.end();) {
    if (it->first <= frames) {
      Release(it->second);
      it = releases_.erase(it);
    } else {
      ++it;
    }
  }
  if (onFrame) onFrame(*this, frames);
  if (frames >= frameLimit) alive = false;
}

DrawnText FakeSceneHost::LastText(const std::string& text) const {
  // An r of -1 marks a text that was not drawn; when a text is drawn more than once, the last draw
  // wins.
  DrawnText found{text, 0, 0, -1, -1, -1, -1};
  for (const DrawnText& t : lastTexts)
    if (t.text == text) found = t;
  return found;
}

int FakeSceneHost::Count(int sound) const {
  int n = 0;
  for (int s : sounds) n += s == sound ? 1 : 0;
  return n;
}
