#pragma once
// What each pass of a stage-play frame submits: the object layers of every cell and the player,
// with the category, mode, place and rotation of each model, in the order the renderer numbers
// the occluders.
#include <cstdint>

struct GameState;

struct ModelSubmission {
  int32_t handle = 0;
  int32_t category = 0;  // DrawCategory
  float x = 0, y = 0, z = 0;
  int32_t mode = 0;      // SubmitMode
  int32_t angleZ = 0, angleX = 0, angleY = 0;
};

class SubmissionSink {
 public:
  virtual ~SubmissionSink() = default;
  virtual void Submit(const ModelSubmission& s) = 0;
  // An occluder that this pass draws without counting it.
  virtual void AdvanceOccluderSerial() = 0;
};

enum class StagePass {
  Shadow,      // the player first, then the cells
  Reflection,  // only what stands above the cut height; the player last
  Main,        // walls and blocks counted as occluders; the player last
  Instances,   // the scene build's character instances (no player)
};

// Values of the draw categories and submit modes the passes use.
inline constexpr int32_t kCategoryNormal = 0, kCategoryCharacter = 1, kCategoryShadow = 2,
                         kCategoryTranslucent = 3, kCategoryReflection = 10;
inline constexpr int32_t kModeCharacterInstance = -100, kModeRegisterOccluder = -99, kModeDraw = 0,
                         kModeDrawOccluder = 1;

struct PassPlayer {
  float x = 0, z = 0;
  int32_t model = 0;
};

// Submits one pass over the whole grid. `cutHeight` is the reflection's cut (other passes ignore it).
void SubmitStagePass(const GameState& g, StagePass pass, const PassPlayer& player, float cutHeight,
                     SubmissionSink& sink);

// The player as the scene build registers it: a character instance.
ModelSubmission PlayerInstance(const GameState& g, const PassPlayer& player);

// Reflection cut height of Brick Street, Abandoned Houses and the Crystal Palace; false for the worlds without a water reflection.
bool ReflectionCutHeight(int world, float& cut);
