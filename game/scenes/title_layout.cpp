/*
 * Computes the title scene's menu geometry in back-buffer pixels from the width W and height H,
 * and decides which menu items, stages and music-room tracks are open for a given progress. Text
 * positions and hit boxes are separate functions over the same arithmetic: the scene draws with
 * one and tests the pointer with the other, so they must change together. Three tables map
 * main-menu entries to rows, joystick positions to items, and music-room tracks to music numbers.
 */
#include "game/scenes/title_layout.h"

#include <algorithm>

#include "game/game_state.h"  // kShippedStageCount

// Seven entries stack in rows 0 to 6 of the left column, and the home-made stage shares row 0 on
// the right. This order is the drawing order, not the joystick's.
const MenuEntry kMainMenu[kMainMenuEntries] = {
    {ITEM_FROM_THE_BEGINNING, 0, false}, {ITEM_STAGE_SELECT, 1, false},     {ITEM_OPTIONS, 2, false},
    {ITEM_MUSIC_ROOM, 3, false},         {ITEM_FIRST_PART_ENDING, 4, false}, {ITEM_FINAL_ENDING, 5, false},
    {ITEM_END_OF_GAME, 6, false},        {ITEM_HOME_MADE_STAGE, 0, true},
};

// Position 0 holds ITEM_NONE, the state before any hat press. The scene's up move stops at
// position 1, so the pad never returns to it.
const int32_t kPadOrder[9] = {
    ITEM_NONE,          ITEM_FROM_THE_BEGINNING, ITEM_STAGE_SELECT, ITEM_OPTIONS,         ITEM_MUSIC_ROOM,
    ITEM_FIRST_PART_ENDING, ITEM_FINAL_ENDING,   ITEM_END_OF_GAME,  ITEM_HOME_MADE_STAGE,
};

// H/2 and H/3 are integer divisions made before the values become double. For H = 900 they are 450
// and 300, giving b = 150 × 0.25 + 300 = 337.5.
double MainMenuBase(int32_t H) {
  const double half = H / 2, third = H / 3;
  return (half - third) * 0.25 + third;
}

int32_t MainMenuTextX(const MenuEntry& e, int32_t W) { return e.right ? W / 2 + 200 : W / 2 - 100; }

int32_t MainMenuTextY(const MenuEntry& e, int32_t H) {
  // For H = 900, row 2 draws at 337.5 + 100 + 90 = 527.5, which truncates to 527.
  return static_cast<int32_t>(MainMenuBase(H) + 100 + 45 * e.row);
}

bool PointOnMainMenuEntry(const MenuEntry& e, int32_t x, int32_t y, int32_t W, int32_t H) {
  const int32_t left = e.right ? W / 2 + 200 : W / 2 - 100;
  // Boxes are 200 wide, with the left edge inclusive and the right edge exclusive. The vertical
  // band is open at both ends, so a point exactly on b + 80 + 45 × row misses.
  if (x < left || x >= left + 200) return false;
  const double b = MainMenuBase(H);
  return y > b + 80 + 45 * e.row && y < b + 110 + 45 * e.row;
}

bool MainMenuItemEnabled(int32_t item, int32_t progress) {
  if (item == ITEM_FIRST_PART_ENDING) return progress >= kFirstPartEndingProgress;
  if (item == ITEM_FINAL_ENDING) return progress >= kFinalEndingProgress;
  // ITEM_NONE is never enabled; every other item is.
  return item != ITEM_NONE;
}

int32_t StageTextX(int32_t n, int32_t W) { return W / 2 - 600 + 60 * ((n - 1) % 20); }
int32_t StageTextY(int32_t n, int32_t H) { return H / 2 + 45 * ((n - 1) / 20); }

bool PointOnStage(int32_t n, int32_t x, int32_t y, int32_t W, int32_t H) {
  // Twenty stages a row, so stage 21 is row 1, column 0. The box starts 20 pixels left of the text
  // and is 60 wide; for W = 1600, stage 1 accepts x from 180 to 239.
  const int32_t r = (n - 1) / 20, c = (n - 1) % 20;
  return x >= W / 2 - 620 + 60 * c && x < W / 2 - 560 + 60 * c && y > H / 2 + 45 * r - 5 && y < H / 2 + 45 * r + 35;
}

// Stage n opens once progress reaches n − 1. Progress 0 opens only stage 1, and any n below 1 is
// never open.
bool StageOpen(int32_t n, int32_t progress) { return n >= 1 && n - 1 <= progress; }

int32_t OptionRowY(int32_t row, int32_t H) {
  static const int32_t kOffsets[kOptionRows] = {0, 45, 90, 135, 270};
  return H / 2 + kOffsets[row];
}

int32_t OptionCellCount(int32_t row) {
  // The volume rows have ten cells, filtering five, effects two (off and on), and language a
  // single button.
  static const int32_t kCells[kOptionRows] = {10, 10, 5, 2, 1};
  return kCells[row];
}

int32_t OptionCellX(int32_t j, int32_t W) { return W / 2 - 300 + 60 * j; }

int32_t OptionTextX(int32_t j, int32_t textWidth, int32_t W) {
  constexpr int32_t kGap = 10;
  // Example with W = 1600 and j = 0: the cell is at 500 and the next cell at 560. A text 80 wide
  // gives min(500, 470) = 470, while a text 40 wide stays at 500.
  return std::min(OptionCellX(j, W), OptionCellX(j + 1, W) - kGap - textWidth);
}

bool PointOnOptionCell(int32_t row, int32_t j, int32_t x, int32_t y, int32_t W, int32_t H) {
  const int32_t ty = OptionRowY(row, H);
  // The box begins 20 left of the text x and is 60 wide. It spans from 40 above the row's text y
  // to 5 below it, with both ends open.
  return x >= W / 2 - 320 + 60 * j && x < W / 2 - 260 + 60 * j && y > ty - 40 && y < ty + 5;
}

int32_t OptionCellIdentity(int32_t row, int32_t j) {
  switch (row) {
    case ROW_MUSIC_VOLUME:
    // Hover compares these numbers to decide whether to play the select sound. Moving between two
    // cells that return the same number is therefore silent.
    case ROW_FILTERING: return j + 1;
    case ROW_EFFECT_VOLUME:
    case ROW_EFFECTS: return 21 + j;
    default: return 81;
  }
}

int32_t OptionCurrentCell(int32_t row, int32_t bgmVolumeIndex, int32_t seVolumeIndex, int32_t anisotropyIndex,
                          int32_t effects) {
  switch (row) {
    // Volume rows turn the stored index back into a cell; filtering and effects store the cell
    // number itself.
    case ROW_MUSIC_VOLUME: return VolumeCellOfIndex(bgmVolumeIndex);
    case ROW_EFFECT_VOLUME: return VolumeCellOfIndex(seVolumeIndex);
    case ROW_FILTERING: return anisotropyIndex;
    case ROW_EFFECTS: return effects;
    default: return 0;
  }
}

int32_t MusicTrackX(int32_t W) { return W / 2 - 100; }
int32_t MusicTrackY(int32_t k, int32_t H) { return H / 3 + 100 + 30 * k; }

// The hit band runs from 20 above each track's text y to 10 below it, open at both ends.
bool PointOnTrack(int32_t k, int32_t x, int32_t y, int32_t W, int32_t H) {
  const int32_t m = H / 3;
  return x >= W / 2 - 100 && x < W / 2 + 100 && y > m + 80 + 30 * k && y < m + 110 + 30 * k;
}

namespace {
// The static_asserts pin both ending songs to the last two tracks, which TrackAvailable and the
// scene single out.
constexpr int32_t kRoomMusic[kMusicCount] = {
    MUSIC_TITLE,
    MUSIC_BRICK_STREET, MUSIC_ICE_AND_SNOW, MUSIC_SCRAP, MUSIC_ABANDONED_HOUSES,
    MUSIC_SKY, MUSIC_DARK_ZONE, MUSIC_CRYSTAL_PALACE, MUSIC_UNDERWATER,
    MUSIC_FIRST_PART_ENDING, MUSIC_FINAL_ENDING,
};
static_assert(kRoomMusic[kRoomFirstPartEndingTrack] == MUSIC_FIRST_PART_ENDING);
static_assert(kRoomMusic[kRoomFinalEndingTrack] == MUSIC_FINAL_ENDING);
}  // namespace

// A track out of range plays the title music.
int32_t TrackMusicNumber(int32_t k) { return k >= 0 && k < kMusicCount ? kRoomMusic[k] : MUSIC_TITLE; }

bool TrackAvailable(int32_t k, int32_t progress) {
  if (k == kRoomFirstPartEndingTrack) return progress >= kFirstPartEndingProgress;
  // The final-ending song opens at kShippedStageCount progress rather than kFinalEndingProgress;
  // every other track except the first-part ending is always open.
  if (k == kRoomFinalEndingTrack) return progress >= kShippedStageCount;
  return true;
}
