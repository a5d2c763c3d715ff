#pragma once
// A small stage in play for the rule tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/puzzle/replay.h"

// Layers as rows of the stage text form separated by '/', e.g. "-----/--G--".
struct StageLayout {
  int row = 0, column = 0;  // start cell
  std::string floor, wall, baggage, ground, block1;
  int world = 0;
};

std::string StageTextOf(const StageLayout& layout);

// A room drawn from row kRoomTop, column kRoomTop: '#' wall, 'M' magnet, 'P' passable wall, '.'
// floor, 'V' no floor, 'O' hole, 'G' goal spot, 'r' 'l' 'u' 'd' belts, 'R' 'L' 'U' 'D' the same
// belts carrying baggage, 'S' spring, 'I' ice, 'W' warp, 'B' baggage, 'A' arrow baggage pointing
// up, '@' the player's start.
inline constexpr int kRoomTop = 10;
StageLayout RoomLayout(const std::vector<std::string>& rows);
StageImage StageImageOf(const StageLayout& layout);

// The stage turned a quarter clockwise `quarters` times (0 to 3) on the grid: up becomes right,
// right down, down left, left up; belts, one-way cells, arrow baggage and the start turn with it.
StageImage Rotated(const StageImage& image, int quarters);
// A script's walks turned the same way.
std::string Rotated(const std::string& script, int quarters);
// The eight orientations: 0 to 3 quarter turns, 4 to 7 the same after a mirror left to right
// (belts, one-way cells and arrows that point left or right swap).
inline constexpr int kOrientations = 8;
StageImage Oriented(const StageImage& image, int orientation);
std::string Oriented(const std::string& script, int orientation);
// A cell of the unturned stage in the oriented one.
void Oriented(int orientation, int& r, int& c);

class Puzzle {
 public:
  explicit Puzzle(const StageLayout& layout);
  explicit Puzzle(const StageImage& image);

  // Runs a script (see replay.h); refused starts add up in refusedStarts.
  void Run(const std::string& script);
  // The same, checking after every tick that the player's body keeps clear of baggage and walls
  // and that nothing jumps, and with `liveness` that every wait ends (RunWatch); returns the
  // first fault ("tick N: what"), or "".
  std::string RunWatched(const std::string& script, bool liveness = false);
  void RunTicks(int n);

  int Floor(int r, int c) const { return g->stage.image.floor[r][c]; }
  int Wall(int r, int c) const { return g->stage.image.wall[r][c]; }
  int Bag(int r, int c) const { return g->stage.image.baggage[r][c]; }
  int Block1(int r, int c) const { return g->stage.image.block1[r][c]; }
  CellAnim& Anim(int r, int c) { return g->stage.anim[r * kGridSize + c]; }
  // Ticks at which sound `slot` played.
  std::vector<int64_t> SoundTicks(int slot) const;
  // Every baggage of the stage: loose, captured or thrown.
  int BaggageCount() const;

  // Taken from a pool: a new GameState costs a page fault per 4 KiB of its history.
  std::unique_ptr<GameState, void (*)(GameState*)> g;
  RecordingHost host;
  int refusedStarts = 0;
};
