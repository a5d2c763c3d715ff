#pragma once
// Positions, hit boxes and enablement of the title scene's menus: the main menu, the stage
// select, the options and the music room. W and H are the back buffer's size.
#include <cstdint>

#include "formats/save_data.h"     // kVolumeLevels, kAnisotropyLevels
#include "sound/music_numbers.h"  // kMusicCount

// Main-menu items by their numbers.
enum TitleItem : int32_t {
  ITEM_NONE = 0,
  ITEM_FROM_THE_BEGINNING = 1,
  ITEM_STAGE_SELECT = 2,
  ITEM_OPTIONS = 3,
  ITEM_END_OF_GAME = 4,
  ITEM_MUSIC_ROOM = 5,
  ITEM_FINAL_ENDING = 6,
  ITEM_FIRST_PART_ENDING = 7,
  ITEM_HOME_MADE_STAGE = 10,
};

// Screens of the title scene.
enum TitleScreen : int32_t {
  SCREEN_MAIN_MENU = 0,
  SCREEN_STAGE_SELECT = 1,
  SCREEN_OPTIONS = 2,
  SCREEN_MUSIC_ROOM = 5,
  SCREEN_FINAL_ENDING = 6,
  SCREEN_FIRST_PART_ENDING = 7,
};

struct MenuEntry {
  int32_t item;
  int32_t row;   // 0 to 6 (the home-made stage shares row 0, to the right)
  bool right;    // the home-made stage's column
};
inline constexpr int kMainMenuEntries = 8;
extern const MenuEntry kMainMenu[kMainMenuEntries];
// The joystick's order, top to bottom, by position 0 (none) to 8.
extern const int32_t kPadOrder[9];

// b = (H/2 - H/3) x 0.25 + H/3.
double MainMenuBase(int32_t H);
// Text position of an entry.
int32_t MainMenuTextX(const MenuEntry& e, int32_t W);
int32_t MainMenuTextY(const MenuEntry& e, int32_t H);
// The entry's item when (x, y) lies on it.
bool PointOnMainMenuEntry(const MenuEntry& e, int32_t x, int32_t y, int32_t W, int32_t H);
// The endings open with progress: the first part from 9, the final ending from 99.
inline constexpr int32_t kFirstPartEndingProgress = 9;
inline constexpr int32_t kFinalEndingProgress = 99;
bool MainMenuItemEnabled(int32_t item, int32_t progress);

// Stage select: stages 1 to stageCount, 20 a row.
int32_t StageTextX(int32_t n, int32_t W);
int32_t StageTextY(int32_t n, int32_t H);
bool PointOnStage(int32_t n, int32_t x, int32_t y, int32_t W, int32_t H);
bool StageOpen(int32_t n, int32_t progress);

// Options: five rows; cell j of a row. The volume cells run from the quietest (cell 0) to the
// loudest, the volume indices from the loudest (0) to the quietest: each is the other turned round.
inline constexpr int32_t kQuietestVolumeIndex = kVolumeLevels - 1;
inline constexpr int32_t kMostFilteringIndex = kAnisotropyLevels - 1;
inline constexpr int32_t VolumeIndexOfCell(int32_t j) { return kQuietestVolumeIndex - j; }
inline constexpr int32_t VolumeCellOfIndex(int32_t index) { return VolumeIndexOfCell(index); }
inline constexpr int kOptionRows = 5;
enum OptionRow : int32_t { ROW_MUSIC_VOLUME, ROW_EFFECT_VOLUME, ROW_FILTERING, ROW_EFFECTS, ROW_LANGUAGE };
int32_t OptionRowY(int32_t row, int32_t H);
int32_t OptionCellCount(int32_t row);
int32_t OptionCellX(int32_t j, int32_t W);
inline int32_t OptionLabelX(int32_t W) { return W / 2 - 540; }
// Where a cell's text of that width is drawn: at the cell's x, or, when it would run into the next
// cell, ending a gap before it (it grows to the left, towards the label).
int32_t OptionTextX(int32_t j, int32_t textWidth, int32_t W);
bool PointOnOptionCell(int32_t row, int32_t j, int32_t x, int32_t y, int32_t W, int32_t H);
// Hover identity of a cell (music volume j+1, effect volume 21+j, filtering j+1, effects 21+j,
// language 81).
int32_t OptionCellIdentity(int32_t row, int32_t j);
// The cell of the row's current value.
int32_t OptionCurrentCell(int32_t row, int32_t bgmVolumeIndex, int32_t seVolumeIndex, int32_t anisotropyIndex,
                          int32_t effects);

// Music room: tracks 0 to kMusicCount - 1, one for each music number; the two ending songs come last.
inline constexpr int32_t kRoomFirstPartEndingTrack = kMusicCount - 2;
inline constexpr int32_t kRoomFinalEndingTrack = kMusicCount - 1;
int32_t MusicTrackX(int32_t W);
int32_t MusicTrackY(int32_t k, int32_t H);
bool PointOnTrack(int32_t k, int32_t x, int32_t y, int32_t W, int32_t H);
// The music number a track plays: the title's, the worlds' in world order, then the endings'.
int32_t TrackMusicNumber(int32_t k);
// The ending songs are open with progress kFirstPartEndingProgress and kShippedStageCount;
// without it they ask first.
bool TrackAvailable(int32_t k, int32_t progress);
