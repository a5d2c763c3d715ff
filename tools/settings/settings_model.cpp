/*
 * Holds the settings tool's state: a save record plus the dialog's control selections derived from
 * it. Open clamps a loaded record and maps each field to a list index, using -1 where a stored
 * value has no entry; Collected maps the controls back, leaving such fields as stored, and Save
 * writes the result. The free functions build the resolution and filtering choice lists from the
 * machine's limits, format list and table text, and pick a default language from the locale name.
 */
#include "tools/settings/settings_model.h"

#include <algorithm>
#include <cstdio>

#include "formats/record_messages.h"
#include "tools/settings/tuner_texts.h"

namespace {
constexpr int kFactors[] = {0, 2, 4, 8, 16, 32, 64};
constexpr const char* kLocaleCodes[kLanguageCount] = {"ja", "en", "zh", "ko", "fr", "it",
                                                      "es", "pt", "ar", "ur", "my", "km"};
}  // namespace

std::vector<ResolutionEntry> ResolutionEntries(int screenWidth) {
  std::vector<ResolutionEntry> out;
  // Lists each multiple of 16 from kDefaultScreenWidth up to the screen width, e.g. 1920 maps to
  // 1080; a screen narrower than kDefaultScreenWidth gives an empty list.
  for (int w = kDefaultScreenWidth; w <= screenWidth; ++w) {
    if (w % 16 == 0) out.push_back({w, w * 9 / 16});  // w * 0.5625 is whole exactly then
  }
  return out;
}

std::string ResolutionText(const ResolutionEntry& e) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%4d x %4d", e.width, e.height);
  return buf;
}

// Any reported limit above 4 is treated as 16, so a device reporting 8 is offered every factor up
// to 16.
uint32_t NormalizeMaxAnisotropy(uint32_t reported) { return reported > 4 ? 16 : reported; }

std::vector<int> AnisotropyEntries(uint32_t maxAnisotropy) {
  std::vector<int> out;
  for (int v : kFactors) {
    // kFactors is ascending, so the first factor above the limit ends the list: a limit of 4 gives
    // 0, 2, 4, and a limit of 0 gives only 0.
    if (static_cast<uint32_t>(v) > maxAnisotropy) break;
    out.push_back(v);
  }
  return out;
}

std::string AnisotropyText(int factor, int language) {
  const TunerTexts& t = TunerTextsFor(language);
  if (factor == 0) return t.filterNone;
  std::string s = t.filterFormat;
  char num[16];
  std::snprintf(num, sizeof num, "%2d", factor);
  size_t at = s.find("%2d");
  // The factor replaces the first %2d in the translated format, padded to two columns, so 8
  // becomes " 8"; a format without %2d is returned unchanged.
  if (at != std::string::npos) s.replace(at, 3, num);
  return s;
}

int PreselectLanguage(std::string_view localeName) {
  // Only the first two characters are compared, so "fr_FR" selects index 4; shorter or unknown
  // names fall back to index 1.
  if (localeName.size() < 2) return 1;
  for (int i = 0; i < kLanguageCount; ++i) {
    if (localeName.substr(0, 2) == kLocaleCodes[i]) return i;
  }
  return 1;
}

std::string ScoreAddress(int language, std::string_view host) {
  return "https://" + std::string(host) + (language == LANGUAGE_JAPANESE ? "/m3score" : "/m3scoree");
}

std::string FormatStageTime(int32_t t) {
  char buf[48];
  // t is in milliseconds: 3723004 gives 1:02:03.004.
  std::snprintf(buf, sizeof buf, "%d:%02d:%02d.%03d", t / 3600000, (t / 60000) % 60, (t / 1000) % 60, t % 1000);
  return buf;
}

std::vector<StageRow> StageRows(const SaveData& record) {
  std::vector<StageRow> rows;
  // Computed wide: a damaged record's progress near INT32_MAX must not wrap round.
  const int64_t last = std::min<int64_t>(static_cast<int64_t>(record.progress) + 1, kHomeMadeStage);
  for (int n = 1; n <= last; ++n) {
    char stage[16];
    std::snprintf(stage, sizeof stage, "%03d", n);
    rows.push_back({stage, std::to_string(record.bestSteps[n]), FormatStageTime(record.bestTime[n])});
  }
  return rows;
}

TunerModel::TunerModel(TunerEnvironment env)
    : env_(std::move(env)), resolutions_(ResolutionEntries(env_.screenWidth)),
      anisotropy_(AnisotropyEntries(env_.maxAnisotropy)) {
  SetToolDefaults(record_);
}

void TunerModel::SetToolDefaults(SaveData& record) {
  SetSaveDataDefaults(record);  // the game's, but effects off and filtering x2
  record.effects = 0;
  record.anisotropyIndex = 1;
}

bool TunerModel::Load() {
  SaveData r;
  SetToolDefaults(r);
  bool damaged = false;
  const bool read = LoadSaveData(r, SaveDataLoad::ReRead, &damaged);
  Open(r);
  // Open runs whether or not the read succeeded, the message is cleared when the record was not
  // damaged, and the return value reports only the read.
  recordMessage_ = damaged ? KeepDamagedRecordAsideMessage(language()) : std::string();
  return read;
}

int TunerModel::SelectionOf(int value, int count) { return value >= 0 && value < count ? value : -1; }

void TunerModel::Open(const SaveData& record) {
  record_ = record;
  SaveData& r = record_;
  if (r.motion > 1) r.motion = 1;
  if (r.hiResBgm > 1) r.hiResBgm = 1;
  if (r.effects > 1) r.effects = 1;

  controls_ = TunerControls{};
  if (!resolutions_.empty()) {
    controls_.resolution = 0;
    for (size_t i = 0; i < resolutions_.size(); ++i) {
      // A stored size with no matching entry keeps index 0, and the record is then rewritten to
      // that entry, so an unlisted size becomes the smallest listed one.
      if (resolutions_[i].width == r.screenWidth && resolutions_[i].height == r.screenHeight)
        controls_.resolution = static_cast<int>(i);
    }
    r.screenWidth = resolutions_[controls_.resolution].width;
    r.screenHeight = resolutions_[controls_.resolution].height;
  }
  controls_.bgmVolume = SelectionOf(r.bgmVolumeIndex, kVolumeLevels);
  controls_.seVolume = SelectionOf(r.seVolumeIndex, kVolumeLevels);
  controls_.effects = SelectionOf(r.effects, 2);
  controls_.anisotropy = SelectionOf(r.anisotropyIndex, static_cast<int>(anisotropy_.size()));
  controls_.stars = SelectionOf(r.starAmountIndex, kStarAmountLevels);
  controls_.motion = r.motion != 0;
  controls_.hiResBgm = r.hiResBgm != 0;
  controls_.underwaterSway = r.underwaterSway != 0;
  controls_.hdr = r.hdr != 0;

  // A record without a chosen language, or with one out of range, gets a language from the locale
  // and is marked as chosen.
  if (r.languageChosen != 1 || r.language >= kLanguageCount) {
    r.languageChosen = 1;
    r.language = static_cast<uint16_t>(PreselectLanguage(env_.localeName));
  }
  controls_.language = r.language;
}

void TunerModel::ChangeLanguage(int language) {
  if (language < 0 || language >= kLanguageCount) return;
  controls_.language = language;
  record_.language = static_cast<uint16_t>(language);
}

ResolutionEntry TunerModel::SelectedSize() const {
  if (controls_.resolution >= 0 && controls_.resolution < static_cast<int>(resolutions_.size()))
    return resolutions_[controls_.resolution];
  return {record_.screenWidth, record_.screenHeight};
}

SaveData TunerModel::Collected() const {
  SaveData r = record_;
  const TunerControls& c = controls_;
  ResolutionEntry size = SelectedSize();
  r.screenWidth = size.width;
  r.screenHeight = size.height;
  auto keepOrSet = [](int32_t& field, int selection) {
    // A -1 selection leaves the stored field as it was, so an out-of-range value read from the
    // record is written back unchanged.
    if (selection >= 0) field = selection;
  };
  keepOrSet(r.bgmVolumeIndex, c.bgmVolume);
  keepOrSet(r.seVolumeIndex, c.seVolume);
  keepOrSet(r.anisotropyIndex, c.anisotropy);
  keepOrSet(r.effects, c.effects);
  keepOrSet(r.starAmountIndex, c.stars);
  r.motion = c.motion ? 1 : 0;
  r.hiResBgm = c.hiResBgm ? 1 : 0;
  r.underwaterSway = c.underwaterSway ? 1 : 0;
  r.hdr = c.hdr ? 1 : 0;
  return r;
}

bool TunerModel::Save(std::string* why) {
  SaveData r = Collected();
  if (!WriteSaveData(r, SaveDataWrite::Whole, why)) return false;
  // record_ takes the written values only after a successful write; on failure the model keeps its
  // previous record.
  record_ = r;
  return true;
}
