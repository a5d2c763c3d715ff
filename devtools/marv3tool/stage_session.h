#pragma once
// One stage attempt played headless for the tool's commands (capture, bench): the STAGE argument,
// the options they share and the attempt on the hidden renderer, played as the game plays it
// (stage attempt, renderer, world units, HUD and minimap), silent, leaving the record on disk alone.
#include <memory>
#include <string>

#include "devtools/marv3tool/cli.h"
#include "formats/save_data.h"  // Language

struct GameState;
class ScriptShell;
class PlayHost;
class StageAttempt;
namespace win {
class GameWindow;
}

struct StagePlayOptions {
  int width = 1600, height = 900;
  int effects = 1;
  long long language = LANGUAGE_ENGLISH;
  int anisotropyIndex = 0;  // the record's filtering: 0 none, 1 to 4 for x2, x4, x8, x16
  long long seed = 0;       // the worlds' random sets: 0 the device's entropy, else this seed
  bool progress = false;    // say on stderr when frames are drawn
};

// --size, --effects, --anisotropy, --seed, --language and --progress into `o`.
void AddStagePlayOptions(Options& options, StagePlayOptions& o);

// With --progress: "marv3tool: frame N drawn" on stderr for the first frame and every 1000th.
void SayFrameDrawn(bool progress, long long frame);

class StagePlaySession {
 public:
  StagePlaySession();
  ~StagePlaySession();
  StagePlaySession(const StagePlaySession&) = delete;
  StagePlaySession& operator=(const StagePlaySession&) = delete;

  // STAGE is a number (from the archive beside the tool, as the game reads it) or a stage file
  // (its text form when the name ends in ".txt"). Starts the renderer, loads the models and
  // pictures and the stage; false with the reason. A STAGE that names no stage is a UsageError.
  bool Start(const std::string& stage, const StagePlayOptions& o, std::string& error);
  // One frame of the attempt; false once it has ended.
  bool Frame();

  int stage() const { return stage_; }
  int world() const;
  GameState& game() { return *game_; }
  ScriptShell& shell() { return *shell_; }
  PlayHost& host();
  win::GameWindow& window() { return *window_; }

 private:
  class Host;
  int stage_ = 0;
  bool progress_ = false;
  long long frames_ = 0;
  std::unique_ptr<win::GameWindow> window_;
  bool started_ = false;
  std::unique_ptr<StageImage> given_;
  std::unique_ptr<GameState> game_;
  std::unique_ptr<ScriptShell> shell_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<StageAttempt> attempt_;
};
