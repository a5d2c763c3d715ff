#pragma once
// The stage-play HUD: five text lines in the record's language at the top left and the minimap
// of the stage's floor area at the top right.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/stage_file.h"

// 60 / ticks in whole numbers (ticks 1 to 10).
int HudFrameRate(int ticks);

struct HudValues {
  int language = 0;
  int stageNumber = 0;
  int ticks = 1;
  int goalFilled = 0, goalTotal = 0;
  int stepCount = 0, bestSteps = 0;
  int elapsedTime = 0, bestTime = 0;  // ms
  int world = 0;
};

struct HudLine {
  std::string text;
  int32_t x = 10, y = 10;
  bool drawn = false;  // a language without tables draws only the (empty) world line
};

inline constexpr int kHudLines = 5;
std::array<HudLine, kHudLines> HudLines(const HudValues& v);

// The world's name in a language; "" outside the tables.
std::string WorldName(int language, int world);

// A filled rectangle of the 2-D drawing (alpha 0 to 255, colour 0xRRGGBB).
struct SpriteRect {
  int32_t alpha = 255;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  uint32_t colour = 0;
};

// The part of the grid the minimap shows, fixed at stage start.
struct MinimapBounds {
  int32_t minCol = 0, minRow = 0, maxCol = 0, maxRow = 0;
};
MinimapBounds ComputeMinimapBounds(const StageImage& image);

inline constexpr uint32_t kMinimapBaggage = 0xDB162D;
inline constexpr uint32_t kMinimapIce = 0x1B38E6;
inline constexpr uint32_t kMinimapWall = 0xC9671C;
inline constexpr uint32_t kMinimapFloor = 0x91F00C;
inline constexpr uint32_t kMinimapPlayer = 0xFFFFFF;
inline constexpr int32_t kMinimapCellAlpha = 190;
inline constexpr int32_t kMinimapPanelAlpha = 100;

// The colour of a cell, or false when it draws nothing.
bool MinimapCellColour(int floor, int wall, int baggage, uint32_t& colour);

// Side of the square panel for a back buffer of width bw: 10 * ((bw / 7) / 10).
int32_t MinimapSide(int32_t backBufferWidth);

// The panel, then every cell of the bounds that draws something, then the player's cell.
void LayoutMinimap(const StageImage& image, const MinimapBounds& bounds, int32_t backBufferWidth, float playerX,
                   float playerZ, std::vector<SpriteRect>& out);
