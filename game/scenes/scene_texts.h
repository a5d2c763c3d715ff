#pragma once
// The texts of the loading screen, the title scene's panel and menus, the options and the music
// room, by language index 0 to 11. Every lookup returns nullptr for an index outside 0 to 11.
#include "formats/save_data.h"  // kLanguageCount

// The settings panel of the loading screen and the title scene.
struct PanelTexts {
  const char* heading;
  const char* effectsOff;
  const char* effectsOn;
  const char* filteringLabel;
  const char* levelWords[5];  // by filtering index
  const char* motionOn;
  const char* motionOff;
  const char* hiResMusic;
  const char* normalMusic;
  const char* loadingLine[3];  // printf formats by phase: 0 characters, 1 sound effects, 2 data
};
const PanelTexts* LoadingPanelTexts(int language);
// The title scene's panel: the loading panel with a few texts of its own.
const PanelTexts* TitlePanelTexts(int language);

// Main-menu items.
struct MenuTexts {
  const char* fromTheBeginning;
  const char* stageSelect;
  const char* options;
  const char* musicRoom;
  const char* firstPartEnding;
  const char* finalEnding;
  const char* endOfGame;
  const char* homeMadeStage;
};
const MenuTexts* MenuTextsFor(int language);

// Option labels in row order (music volume, effect volume, filtering, effects, language), the
// language button and the word for filtering index 0.
struct OptionsTexts {
  const char* labels[5];
  const char* languageButton;
  const char* filteringNone;
};
const OptionsTexts* OptionsTextsFor(int language);

// Music-room track names 0 to 10 and the questions for tracks 9 and 10 while they are locked.
struct MusicTexts {
  const char* tracks[11];
  const char* question9;
  const char* question10;
};
const MusicTexts* MusicTextsFor(int language);
inline constexpr const char* kMusicQuestionCaption = "Marrowvale 3";

// Face of the text system after a language change.
const char* LanguageChangeFace(int language);
