#pragma once
// The start-up load's order and progress, and the loading screen that a second thread draws
// meanwhile: the stars fading in, the settings panel and the loading line.
#include <atomic>
#include <cstdint>
#include <string>

class SceneHost;
struct SaveData;

// Progress shared with the loading thread.
extern std::atomic<int32_t> g_loadPercent;  // 0 .. 88
extern std::atomic<int32_t> g_loadPhase;    // 0 characters, 1 sound effects, 2 other data
extern std::atomic<uint8_t> g_loadingDone;  // 1 once the load has finished
// Pictures, sound effects and models loaded so far; a close is answered after each of them.
extern std::atomic<int32_t> g_loadSteps;

enum LoadPhase : int32_t { LOAD_PHASE_CHARACTERS = 0, LOAD_PHASE_SOUNDS = 1, LOAD_PHASE_DATA = 2 };

// What the start-up load does with each item; the game window does the real work.
class StartupLoadHost {
 public:
  virtual ~StartupLoadHost() = default;
  virtual void DrawLoadingInfo(int32_t percent, int32_t phase) = 0;
  // The picture of a texture slot (its name follows from the slot and the language).
  virtual void LoadTextureSlot(int slot) = 0;
  virtual void StartLoadingThread() = 0;
  // Returns once the loading thread has ended.
  virtual void JoinLoadingThread() = 0;
  virtual void PumpOneMessage() = 0;
  // False once the window was closed (or the renderer is gone).
  virtual bool RendererAlive() = 0;
  virtual void LoadSoundBuffer(int slot) = 0;
  // Model-table entry `handle`: extracted, loaded, released (also for an empty name).
  virtual void LoadModel(int handle) = 0;
  // An empty model list entry, so that later handles keep their table index.
  virtual void AppendEmptyModel() = 0;
  // The effect volume of the record's level on every effect buffer.
  virtual void SetEffectVolume() = 0;
};

// Progress shown while model `handle` loads: 20 + 75 x handle / 186.
int32_t ModelLoadPercent(int handle);

// From the first loading panel to the loading thread's end: the star picture, the thread, the
// pictures, the sound effects, the 171 models and the effect volume, with a message pumped after
// each. False when the window was closed meanwhile (the thread has ended all the same).
bool RunStartupLoad(StartupLoadHost& host, const SaveData& record);

// The settings panel (heading, effect mode, filtering, character mode, music mode) and the
// loading line of `percent` in `phase`.
void DrawLoadingInfo(SceneHost& host, int32_t percent, int32_t phase);
// The loading line as printed: the phase's format with the percent.
std::string LoadingLine(int language, int32_t percent, int32_t phase);
// The five panel lines (title scene: with its own texts) at x 10, y 30 to 150.
void DrawSettingsPanel(SceneHost& host, bool titleTexts);

// The loading thread's frames until g_loadingDone (or the renderer's end).
void LoadingScreenLoop(SceneHost& host);
