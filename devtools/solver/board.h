#pragma once
// A stage cut down to the cells that take part in play, and the state of play between two moves
// (everything at rest) with a compact key for the search.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/stage_file.h"

namespace solver {

inline bool IsArrow(int bag) { return bag >= BAGGAGE_ARROW_UP && bag <= BAGGAGE_ARROW_RIGHT; }
// Baggage held by a magnet (wall codes 11 to 15), and arrow baggage so held.
inline bool IsCaptured(int wall) { return wall >= WALL_CAPTURED + int{BAGGAGE_PLAIN} && wall <= WALL_CAPTURED + int{BAGGAGE_ARROW_RIGHT}; }
inline bool IsCapturedArrow(int wall) { return IsCaptured(wall) && wall != WALL_CAPTURED + int{BAGGAGE_PLAIN}; }

// One input of the player: a walk of one cell, or waiting for the next turn of an arrow baggage.
enum Action : uint8_t { kUp, kDown, kLeft, kRight, kWait };
inline constexpr int kActionCount = 5;
inline constexpr int kDr[4] = {-1, 1, 0, 0};
inline constexpr int kDc[4] = {0, 0, -1, 1};

// The script letter of a walk (U D L R); 'w' for a wait.
char ActionLetter(Action a);

// The state of play while everything rests: the layers that change, the player's cell and the
// turn counters of arrow baggage.
struct SearchState {
  std::vector<int8_t> floor, wall, bag;
  std::vector<uint8_t> counter;  // arrowTurnTicks of cells holding arrow baggage, else 0
  int player = 0;
};

// The stage's cells within a margin around everything that takes part in play.
class Board {
 public:
  explicit Board(const StageImage& image);

  const StageImage& image() const { return image_; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int size() const { return rows_ * cols_; }
  int row0() const { return row0_; }
  int col0() const { return col0_; }
  int Row(int i) const { return i / cols_; }
  int Col(int i) const { return i % cols_; }
  int Index(int r, int c) const { return r * cols_ + c; }
  bool Inside(int r, int c) const { return r >= 0 && r < rows_ && c >= 0 && c < cols_; }
  // True when the local cell (r, c) lies on the 60 x 60 grid (cells beyond it act as walls).
  bool OnGrid(int r, int c) const { return InGrid(row0_ + r, col0_ + c); }

  int start() const { return start_; }
  // The state at the stage's start.
  const SearchState& startState() const { return startState_; }
  const std::vector<int>& goals() const { return goals_; }

  // What the stage holds, which decides what the state keeps and how a move is worked out.
  bool arrows() const { return arrows_; }
  bool springs() const { return springs_; }
  bool belts() const { return belts_; }

 private:
  StageImage image_;
  int row0_ = 0, col0_ = 0, rows_ = 0, cols_ = 0;
  int start_ = 0;
  std::vector<int> goals_;
  SearchState startState_;
  bool arrows_ = false, springs_ = false, belts_ = false;
};

// Every goal spot holds baggage, loose or held by a magnet.
bool Cleared(const Board& b, const SearchState& s);

// A key that tells apart every two states that can play differently: the player, the baggage,
// the cells whose floor or wall differs from the stage's start and arrow counters.
void EncodeState(const Board& b, const SearchState& s, std::string& key);
// Rebuilds a state from its key (the start state's layers with the key's changes).
void DecodeState(const Board& b, const uint8_t* key, SearchState& s);

// The cells that hold baggage, loose or captured, as a key of its own.
void EncodeBaggage(const Board& b, const SearchState& s, std::string& key);

}  // namespace solver
