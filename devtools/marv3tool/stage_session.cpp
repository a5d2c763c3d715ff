#include "devtools/marv3tool/stage_session.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <regex>
#include <type_traits>
#include <vector>

#include "archive/file_io.h"
#include "archive/libarc.h"
#include "devtools/marv3tool/render_session.h"
#include "formats/save_data.h"
#include "formats/stage_file.h"
#include "game/game_state.h"
#include "game/play/stage_attempt.h"
#include "game/stage_play_offscreen.h"
#include "render/dxsystem_dx11.h"
#include "render/hidden_renderer.h"
#include "render/settings_record.h"
#include "render/world_hooks.h"
#include "render/worlds/world_resources.h"

namespace {

// STAGE as a number or a stage file; false for a number that names no stage. The HUD shows the number of a file named like the game's
// stages, any other file is home-made.
bool ParseStage(const std::string& arg, int& number, std::string& file) {
  // Digits alone are a stage number (a file of such a name is given as ./NAME).
  if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) {
    long long n = 0;
    if (!ParseInteger(arg, 1, kHomeMadeStage, n) || (n > kShippedStageCount && n != kHomeMadeStage)) return false;
    number = static_cast<int>(n);
    return true;
  }
  file = AbsolutePath(arg);
  std::smatch m;
  const std::string base = file.substr(file.find_last_of('/') + 1);
  number = kHomeMadeStage;
  if (std::regex_match(base, m, std::regex("stage([0-9]{3})\\.(map|txt)")) && std::stoi(m[1]) >= 1 &&
      std::stoi(m[1]) <= kShippedStageCount)
    number = std::stoi(m[1]);
  return true;
}

// A stage given by number, read as the game reads it (the archive beside the tool; the home-made
// stage as a plain file in its data folder). False with what is missing or wrong.
bool CanReadNumberedStage(int number, std::string& error) {
  const std::string name = StageFileName(number);
  const std::string path = libarc::DataFolder() + name;
  auto image = std::make_unique<StageImage>();
  const StageStatus status = ReadStageForPlay(name, *image);
  if (status == StageStatus::Complete) return true;
  if (status != StageStatus::CannotOpen) return error = StageStatusMessage(status, path), false;
  if (number == kHomeMadeStage)
    error = FileExists(path) ? "the home-made stage file " + path + " cannot be read"
                             : "the home-made stage file " + path + " is missing (the stage editor saves it there)";
  else
    error = "stage " + std::to_string(number) + " cannot be read from the archive " + libarc::DataFolder() +
            "gamedat.afl";
  return false;
}

template <typename T>
std::string Joined(const std::vector<T>& v) {
  std::string s;
  for (const T& x : v) {
    if (!s.empty()) s += ' ';
    if constexpr (std::is_same_v<T, std::string>) s += x;
    else s += std::to_string(x);
  }
  return s;
}

}  // namespace

void AddStagePlayOptions(Options& options, StagePlayOptions& o) {
  AddSizeOption(options, o.width, o.height);
  options.Choice("--effects", {"off", "on"}, [&o](int i) { o.effects = i; });
  options.Choice("--anisotropy", {"none", "2", "4", "8", "16"}, [&o](int i) { o.anisotropyIndex = i; });
  options.Number("--seed", 1, 4294967295LL, o.seed);
  AddLanguageOption(options, o.language);
  options.Switch("--progress", o.progress);
}

void SayFrameDrawn(bool progress, long long frame) {
  if (!progress || (frame != 1 && frame % 1000 != 0)) return;
  std::fprintf(stderr, "marv3tool: frame %lld drawn\n", frame);
  std::fflush(stderr);
}

// Stage play on the hidden renderer; a stage given as a file is played from that file's image.
class StagePlaySession::Host final : public OffscreenPlayHost {
 public:
  Host(StagePlayShell& shell, const GameState& g, SaveData& record, const StageImage* given)
      : OffscreenPlayHost(shell, g, record), given_(given) {}
  StageStatus ReadStage(const std::string& name, StageImage& image, std::string* why) override {
    if (given_ == nullptr) return OffscreenPlayHost::ReadStage(name, image, why);
    image = *given_;
    return StageStatus::Complete;
  }

 private:
  const StageImage* given_;
};

StagePlaySession::StagePlaySession() = default;

StagePlaySession::~StagePlaySession() {
  attempt_.reset();
  host_.reset();
  if (started_) StopHiddenRenderer(window_);
}

PlayHost& StagePlaySession::host() { return *host_; }

int StagePlaySession::world() const { return game_->stage.image.world; }

bool StagePlaySession::Start(const std::string& stage, const StagePlayOptions& o, std::string& error) {
  std::string stageFile;
  progress_ = o.progress;
  if (!ParseStage(stage, stage_, stageFile)) throw UsageError("bad stage " + stage + " (1 to 110, 299 or a stage file)");
  // A stage that stage play would refuse is said before the renderer starts.
  if (!stageFile.empty()) {
    given_ = std::make_unique<StageImage>();
    if (!ReadStageArgument(stageFile, *given_, error)) return false;
    const StageStatus status = ValidateStage(*given_);  // a text form is checked as the game checks a file
    if (status != StageStatus::Complete) return error = StageStatusMessage(status, stageFile), false;
  } else if (!CanReadNumberedStage(stage_, error)) {
    return false;
  }
  SaveData& record = RendererRecord();
  SetSaveDataDefaults(record);
  record.effects = o.effects;
  record.anisotropyIndex = o.anisotropyIndex;
  FixWorldRandomSeed(static_cast<uint32_t>(o.seed));
  record.language = static_cast<uint16_t>(o.language);
  std::string log;
  started_ = true;
  if (!StartHiddenRenderer(o.width, o.height, window_, log)) return error = log, false;
  const StagePlayAssets assets = LoadModelsAndPictures(record.language);
  if (!assets.missingModels.empty()) return error = "models of the table did not load: " + Joined(assets.missingModels), false;
  if (!assets.missingPictures.empty()) return error = "pictures did not load: " + Joined(assets.missingPictures), false;

  game_ = std::make_unique<GameState>();
  game_->ticks = 1;
  game_->stageNumber = stage_;
  shell_ = std::make_unique<ScriptShell>(*game_);
  host_ = std::make_unique<Host>(*shell_, *game_, record, given_.get());
  attempt_ = std::make_unique<StageAttempt>(*game_, record, *host_, kShippedStageCount);
  if (!attempt_->Load()) return error = "stage " + stage + " cannot be played: " + shell_->log, false;
  if (record.effects != 0 && !WorldUnitDraws(*g_pDXSystem, world()))
    return error = "the effects of world " + std::to_string(world()) + " did not set up; stage play cannot draw them",
           false;
  return true;
}

bool StagePlaySession::Frame() {
  const bool going = attempt_->Frame();
  SayFrameDrawn(progress_, ++frames_);
  return going;
}
