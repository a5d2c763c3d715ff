#pragma once
// The stage file: 25,203 one-byte cells and values, no header. The game reads every byte signed.
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int kGridSize = 60;
inline constexpr int kGridCells = kGridSize * kGridSize;
// World units per cell: a cell's centre lies at its index times this along each axis, and a
// level of walls, baggage or blocks is this high.
inline constexpr int kCellSize = 12;
inline constexpr size_t kStageFileSize = 25203;
inline constexpr int kWorldCount = 8;
inline constexpr int8_t NO_START = -1;  // start bytes 255 read signed

enum FloorCode : int8_t {
  FLOOR_NONE = 0,
  FLOOR_PLAIN = 1,
  FLOOR_GOAL = 2,
  FLOOR_SPRING = 3,
  FLOOR_ICE = 4,
  FLOOR_ONE_WAY_UP = 5,
  FLOOR_ONE_WAY_LEFT = 6,
  FLOOR_ONE_WAY_DOWN = 7,
  FLOOR_ONE_WAY_RIGHT = 8,
  FLOOR_CRACKED = 9,
  FLOOR_BELT_UP = 10,
  FLOOR_BELT_RIGHT = 11,
  FLOOR_BELT_DOWN = 12,
  FLOOR_BELT_LEFT = 13,
  FLOOR_HOLE = 14,
  FLOOR_FILLED_HOLE = 15,
  FLOOR_CRUMBLING = 16,
  FLOOR_WARP = 17,
  FLOOR_BELT_REVERSAL = 18,
};

enum WallCode : int8_t {
  WALL_NONE = 0,
  WALL_SOLID = 1,
  WALL_MAGNET = 2,
  WALL_PASSABLE = 3,
  WALL_CAPTURED = 10,  // + baggage code (11 to 15): baggage held by a magnet
};

enum BaggageCode : int8_t {
  BAGGAGE_NONE = 0,
  BAGGAGE_PLAIN = 1,
  BAGGAGE_ARROW_UP = 2,
  BAGGAGE_ARROW_LEFT = 3,
  BAGGAGE_ARROW_DOWN = 4,
  BAGGAGE_ARROW_RIGHT = 5,
};

enum BlockCode : int8_t {
  BLOCK_NONE = 0,
  BLOCK_SOLID = 1,
  GROUND_PIT = 9,        // ground layer, around a broken cracked floor (play only)
  FLYING_BAGGAGE = 10,   // + baggage code, block layer 1: baggage thrown by a spring (play only)
};

enum World : int8_t {
  WORLD_BRICK_STREET = 0,
  WORLD_ICE_AND_SNOW = 1,
  WORLD_SCRAP = 2,
  WORLD_ABANDONED_HOUSES = 3,
  WORLD_SKY = 4,
  WORLD_DARK_ZONE = 5,
  WORLD_CRYSTAL_PALACE = 6,
  WORLD_UNDERWATER = 7,
};

// The file image in file order; a layer cell is [row][column].
struct StageImage {
  int8_t floor[kGridSize][kGridSize];
  int8_t wall[kGridSize][kGridSize];
  int8_t baggage[kGridSize][kGridSize];
  int8_t ground[kGridSize][kGridSize];
  int8_t startColumn;
  int8_t startRow;
  int8_t block1[kGridSize][kGridSize];
  int8_t block2[kGridSize][kGridSize];
  int8_t block3[kGridSize][kGridSize];
  int8_t world;

  uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};
static_assert(sizeof(StageImage) == kStageFileSize);
static_assert(offsetof(StageImage, wall) == 3600);
static_assert(offsetof(StageImage, baggage) == 7200);
static_assert(offsetof(StageImage, ground) == 10800);
static_assert(offsetof(StageImage, startColumn) == 14400);
static_assert(offsetof(StageImage, startRow) == 14401);
static_assert(offsetof(StageImage, block1) == 14402);
static_assert(offsetof(StageImage, block2) == 18002);
static_assert(offsetof(StageImage, block3) == 21602);
static_assert(offsetof(StageImage, world) == 25202);

enum class StageStatus {
  Complete,          // all 25,203 bytes, world and start cell in range, no baggage on the start cell
  CannotOpen,
  ShortFile,         // fewer than 25,203 bytes
  WorldOutOfRange,   // world byte outside 0..7
  StartOutsideGrid,  // start column or row outside 0..59 (NO_START included)
  StartOnBaggage,    // the baggage layer holds something at the start cell: the player would start inside it
};

const char* StageStatusName(StageStatus s);
// A sentence for a message box or the standard error stream.
std::string StageStatusMessage(StageStatus s, const std::string& fileName);

inline bool InGrid(int row, int column) {
  return row >= 0 && row < kGridSize && column >= 0 && column < kGridSize;
}

// Checks a completely read image.
StageStatus ValidateStage(const StageImage& image);

// What a tool says after writing `image` to `fileName` when the game refuses to play it (the stage
// is written all the same, so that it can be mended): "<fileName> has baggage on its start cell.
// The game does not play it." "" for a stage the game plays.
std::string UnplayableStageWarning(const StageImage& image, const std::string& fileName);

// Reads up to 25,203 bytes into `image`; bytes past a short file keep their previous values.
// `bytesRead` (optional) receives how many bytes were read; `why` (optional) why a file that
// cannot be opened or read could not be.
StageStatus ReadStageFile(const std::string& path, StageImage& image, size_t* bytesRead = nullptr,
                          std::string* why = nullptr);

// Same, from bytes in memory.
StageStatus ReadStageBytes(const uint8_t* data, size_t size, StageImage& image);

// Writes the whole image, replacing the file atomically (through its links, keeping its
// permission bits); `why` (optional) receives the reason when it fails.
bool WriteStageFile(const std::string& path, const StageImage& image, std::string* why = nullptr);
