#pragma once
// Texts, file names and dialog templates of the game's start-up, by language index 0 to 11.
// Every lookup returns nullptr for an index outside 0 to 11.
#include "formats/save_data.h"  // kLanguageCount

// The start screen's result.
enum StartChoice : int {
  START_EXIT_GAME = 0,
  START_PLAY = 1,
  START_OPEN_SETTINGS = 2,
  START_OPEN_MANUAL = 3,
  START_OPEN_MAP_TOOL = 4,
  START_CHANGE_LANGUAGE = 5,
};

inline constexpr const char* kGameWindowTitle = "Marrowvale3 Ver 2.00 Multi Language Edition";
inline constexpr const char* kStartMessageCaption = "Marrowvale3";

// Both carry Japanese and English; "\r\n" is a line break.
inline constexpr const char* kNoAvxMessage =
    "このPCは、AVXに対応していないため、遊ぶことが出来ません。\r\nThis PC is not AVX compatible and cannot play.";
inline constexpr const char* kInstanceLockMessage =
    "Marrowvale3の本体か設定が開いています。\r\n閉じてから実行して下さい。\r\n\r\n"
    "Marrowvale3 Application or configuration is open. \r\nPlease close it before executing.";

// Followed by the path or the reason; both carry Japanese and English.
inline constexpr const char* kManualOpenFailedMessage =
    "マニュアルを開けませんでした。\r\nThe manual could not be opened.\r\n\r\n";
inline constexpr const char* kLockFailedMessage =
    "ロックファイルを作成できないため、起動できません。\r\n"
    "The game cannot start: its lock file, which keeps a second copy from starting, cannot be made.\r\n\r\n";

// Launch names of the sibling programs in the executable's folder.
inline constexpr const char* kSettingsToolName = "Marrowvale3_multi_setting_設定.exe";
const char* MapToolLaunchName(int language);
const char* ManualFileName(int language);

// Shown when the stored window size exceeds the screen.
const char* ScreenSizeMessage(int language);

// The start screen's controls, in the order of StartScreenTexts::button.
enum StartScreenControl { kStartIdOk, kStart1000, kStart1001, kStart1002, kStart1003, kStart1004, kStartControls };

struct DialogRect {
  int x, y, width, height;  // dialog units
};

struct StartScreenButton {
  const char* id;  // "IDOK" or the control number
  DialogRect rect;
  StartChoice result;
};
extern const StartScreenButton kStartScreenButtons[kStartControls];
inline constexpr int kStartScreenWidth = 218, kStartScreenHeight = 82;  // dialog units
inline constexpr int kStartScreenPointSize = 10;

struct StartScreenTexts {
  const char* caption;
  const char* button[kStartControls];
};
// Template texts kept for an index outside 0 to 11.
extern const StartScreenTexts kStartScreenTemplate;
const StartScreenTexts* StartScreenTextsFor(int language);

// The language dialog: one button per language, each named in its own script.
struct LanguageButton {
  const char* id;  // control number
  const char* text;
  DialogRect rect;
  int language;
};
extern const LanguageButton kLanguageDialogButtons[kLanguageCount];  // one a language, the first is the default
inline constexpr const char* kLanguageDialogCaption = "Marrowvale 3 言語選択/Language Selection";
inline constexpr int kLanguageDialogWidth = 245, kLanguageDialogHeight = 64;  // dialog units
inline constexpr int kLanguageDialogPointSize = 11;

// Face of both dialogs.
inline constexpr const char* kStartDialogFace = "ＭＳ Ｐ明朝";
