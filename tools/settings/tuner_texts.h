#pragma once
// Every text of the settings tool, by language index (0 Japanese ... 11 Khmer).
#include "formats/save_data.h"  // kLanguageCount

inline constexpr int kTunerStarEntries = 7;

struct TunerTexts {
  const char* title;
  const char* resolution;       // label of the size list
  const char* resolutionCheck;  // test-window button
  const char* bgmVolume;
  const char* seVolume;
  const char* language;
  const char* motion;
  const char* hiResBgm;
  const char* underwaterSway;
  const char* hdr;
  const char* effects;
  const char* anisotropy;
  const char* starAmount;
  const char* filterNone;
  const char* filterFormat;  // holds one "%2d"
  const char* stageInfo;
  const char* scoreSite;
  const char* save;
  const char* notSaved;
  const char* stars[kTunerStarEntries];  // 1000, 500, 100, 2500, 5000, 20000, 40000 stars
  const char* infoCaption;
  const char* infoColumns[3];  // stage, steps, time
  const char* testCaption;
};

// The texts of `language`; an index outside 0..11 gives English.
const TunerTexts& TunerTextsFor(int language);

// The language list, each language named in its own script.
extern const char* const kLanguageNames[kLanguageCount];

// Start-up messages (Japanese only, as the game shows them).
inline constexpr const char* kLockHeldMessage = "Marrowvale3の本体か設定が開いています。\r\n閉じてから実行して下さい。";
inline constexpr const char* kNoAvxMessage = "このPCは、AVXに対応していないため、遊ぶことが出来ません。";

// The lock failure, in Japanese and English.
inline constexpr const char* kLockFailedMessage =  // by the lock's file or folder and the reason
    "ロックファイルを作成できないため、起動できません。\r\n"
    "The settings tool cannot start: its lock file, which keeps it and the game from running together, "
    "cannot be made.\r\n\r\n";
// Messages of this build in `language` (English outside 0..11), followed by the address that could
// not be opened. (A failed save tells RecordNotSavedMessage.)
const char* OpenFailedText(int language);

// About box. The entry that opens it, in `language` (English outside 0..11).
const char* AboutEntryText(int language);
inline constexpr const char* kAboutCaption = "Marrowvale3 / Marrowvale3設定 について";
inline constexpr const char* kAboutVersion = "Marrowvale3設定 バージョン 1.0";
inline constexpr const char* kAboutYears = "Copyright (C) 2026";
inline constexpr const char* kMessageCaption = "Marrowvale3設定";
