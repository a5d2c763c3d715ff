#pragma once
// A record as a player's game leaves it: progress and records patterned, every setting valid,
// English chosen.
#include <cstring>

#include "formats/save_data.h"
#include "tests/support/temp_folder.h"

inline SaveData StoredRecord() {
  SaveData r;
  auto bytes = Pattern(kSaveDataSize, 8);
  std::memcpy(r.bytes(), bytes.data(), kSaveDataSize);
  r.progress = 110;
  r.languageChosen = 1;
  r.language = 1;
  r.hiResBgm = 0;
  r.motion = 1;
  r.screenWidth = 1920;
  r.screenHeight = 1080;
  r.bgmVolumeIndex = 2;
  r.seVolumeIndex = 7;
  r.effects = 1;
  r.anisotropyIndex = 3;
  r.starAmountIndex = 5;
  r.underwaterSway = 0;
  r.hdr = 1;
  return r;
}

inline bool SameRecord(const SaveData& a, const SaveData& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
