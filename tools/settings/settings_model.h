#pragma once
// The settings tool's model: the record copy and the state of the dialog's controls, without any
// toolkit. The dialog shows what this holds and writes the player's choices back into it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/save_data.h"

// What the tool learns from the machine before the dialog opens.
struct TunerEnvironment {
  int screenWidth = 1920;
  int screenHeight = 1080;
  uint32_t maxAnisotropy = 16;  // after NormalizeMaxAnisotropy
  std::string localeName;       // e.g. "fr_FR"
};

struct ResolutionEntry {
  int width = 0;
  int height = 0;
};

// The 16:9 sizes from 1600 x 900 up to the screen width (every width that is a multiple of 16).
std::vector<ResolutionEntry> ResolutionEntries(int screenWidth);
std::string ResolutionText(const ResolutionEntry& e);  // "%4d x %4d"

// The card's maximum anisotropy as the dialog uses it: anything above 4 counts as 16.
uint32_t NormalizeMaxAnisotropy(uint32_t reported);
// Filtering factors offered: 0, 2, 4, 8, 16, 32, 64 while not above the maximum.
std::vector<int> AnisotropyEntries(uint32_t maxAnisotropy);
// The list text of a factor in a language ("None", " x 2times", ...).
std::string AnisotropyText(int factor, int language);

// The language whose code begins the locale name ("ja", "en", "zh", "ko", "fr", "it", "es",
// "pt", "ar", "ur", "my", "km"); English when none does.
int PreselectLanguage(std::string_view localeName);

// "https://<host>/m3score" for Japanese, ".../m3scoree" for the others.
std::string ScoreAddress(int language, std::string_view host);

// Stage information rows: stages 1 .. progress + 1, never beyond 299.
struct StageRow {
  std::string stage;  // "%03d"
  std::string steps;  // "%d"
  std::string time;   // "%d:%02d:%02d.%03d"
};
std::vector<StageRow> StageRows(const SaveData& record);
std::string FormatStageTime(int32_t ms);

// The dialog's controls: list selections (-1: none) and check boxes.
struct TunerControls {
  int resolution = -1;
  int bgmVolume = -1;
  int seVolume = -1;
  int effects = -1;
  int anisotropy = -1;
  int stars = -1;
  int language = LANGUAGE_ENGLISH;
  bool motion = false;
  bool hiResBgm = false;
  bool underwaterSway = false;
  bool hdr = false;
};

class TunerModel {
 public:
  explicit TunerModel(TunerEnvironment env);

  // The tool's values for a machine without a record: 1600 x 900, loudest volumes, 1000 stars,
  // motion and underwater sway on, effects off, filtering x2, everything else 0.
  static void SetToolDefaults(SaveData& record);

  // Tool defaults, then the record file over them (LoadSaveData), then Open. True when a record
  // file was read. A packed record that cannot be read is moved aside at once, as the game does,
  // and recordMessage() then says so in the tool's language (or that it had to stay as it is).
  bool Load();
  // What the player must read before the dialog; "" when the record was read or missing.
  const std::string& recordMessage() const { return recordMessage_; }
  // Takes a record as read and sets up the controls: checks and effects brought into range, the
  // stored size matched to the size list, the language kept when chosen or picked from the locale.
  void Open(const SaveData& record);

  const TunerEnvironment& environment() const { return env_; }
  const SaveData& record() const { return record_; }
  TunerControls& controls() { return controls_; }
  const TunerControls& controls() const { return controls_; }
  const std::vector<ResolutionEntry>& resolutions() const { return resolutions_; }
  const std::vector<int>& anisotropyFactors() const { return anisotropy_; }

  int language() const { return controls_.language; }
  void ChangeLanguage(int language);

  // The size the game window would get: the selected entry, or the stored size without one.
  ResolutionEntry SelectedSize() const;

  // The record with the controls written into it. A list without a selection keeps the stored
  // value; every byte outside the settings is the one read.
  SaveData Collected() const;
  // Writes Collected() with the game's writer; false (old record kept) when that failed, with
  // the reason in `why` (optional).
  bool Save(std::string* why = nullptr);

 private:
  static int SelectionOf(int value, int count);

  TunerEnvironment env_;
  SaveData record_{};
  std::string recordMessage_;
  TunerControls controls_;
  std::vector<ResolutionEntry> resolutions_;
  std::vector<int> anisotropy_;
};
