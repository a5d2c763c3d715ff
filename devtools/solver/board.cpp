/*
 * Crops a stage to the cells near its content and encodes search states compactly against the
 * start state. The Board constructor finds the bounding box of floor, wall, baggage and start, and
 * widens it by kMargin. It then records the goals and whether springs, belts or arrows appear, and
 * copies the layers into startState_. EncodeState writes the player, then each layer's differences
 * from startState_, then arrow counters. DecodeState reads them back in the same order, so the two
 * must change together.
 */
#include "devtools/solver/board.h"

#include <algorithm>
#include <cstring>

namespace solver {
namespace {

// Cells around the content that still take part: a throw passes two cells beyond a spring and
// baggage may come to rest beside the content before it sinks.
constexpr int kMargin = 3;


// Low byte first: 300 becomes the bytes 0x2C, 0x01; bits above 16 are dropped.
void Put16(std::string& key, int v) {
  key.push_back(static_cast<char>(v & 0xFF));
  key.push_back(static_cast<char>((v >> 8) & 0xFF));
}
int Get16(const uint8_t*& p) {
  // Shift binds tighter than |, so this rebuilds the low-byte-first value Put16 wrote.
  const int v = p[0] | p[1] << 8;
  p += 2;
  return v;
}

// Cells where `layer` differs from `base`, as a count and (cell, code) pairs.
void PutDiffs(std::string& key, const std::vector<int8_t>& layer, const std::vector<int8_t>& base) {
  // The count is known only after the loop, so a zero placeholder is written and patched
  // afterwards; each entry takes three bytes, so two changed cells give 2 + 2*3 = 8 bytes.
  const size_t at = key.size();
  Put16(key, 0);
  int n = 0;
  for (size_t i = 0; i < layer.size(); ++i)
    if (layer[i] != base[i]) {
      Put16(key, static_cast<int>(i));
      key.push_back(static_cast<char>(layer[i]));
      ++n;
    }
  key[at] = static_cast<char>(n & 0xFF);
  key[at + 1] = static_cast<char>(n >> 8);
}

void GetDiffs(const uint8_t*& p, std::vector<int8_t>& layer) {
  // Each entry overwrites one cell of a layer already filled from the start state; indices are
  // taken as read, so the key must come from EncodeState on the same Board.
  for (int n = Get16(p); n > 0; --n) {
    const int i = Get16(p);
    layer[i] = static_cast<int8_t>(*p++);
  }
}

}  // namespace

char ActionLetter(Action a) {
  // Indexed by the Action value, so the enum order and this string must agree: kUp gives 'U',
  // kWait gives 'w'.
  static const char kLetters[] = "UDLRw";
  return kLetters[a];
}

Board::Board(const StageImage& image) : image_(image) {
  // The box starts empty (top and left past the grid, bottom and right at -1) and include widens
  // it.
  int top = kGridSize, left = kGridSize, bottom = -1, right = -1;
  auto include = [&](int r, int c) {
    top = std::min(top, r), bottom = std::max(bottom, r);
    left = std::min(left, c), right = std::max(right, c);
  };
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c)
      if (image.floor[r][c] != 0 || image.wall[r][c] != 0 || image.baggage[r][c] != 0) include(r, c);
  const bool startOnGrid = InGrid(image.startRow, image.startColumn);
  if (startOnGrid) include(image.startRow, image.startColumn);
  // A stage with no content and no start on the grid gets a box around the middle cell, so the
  // board is never empty.
  if (bottom < 0) include(kGridSize / 2, kGridSize / 2);
  // Content on rows 10 to 20 gives row0_ 7 and rows_ 23 - 7 + 1 = 17; content on row 1 clamps
  // row0_ to 0.
  row0_ = std::max(0, top - kMargin);
  col0_ = std::max(0, left - kMargin);
  rows_ = std::min(kGridSize - 1, bottom + kMargin) - row0_ + 1;
  cols_ = std::min(kGridSize - 1, right + kMargin) - col0_ + 1;
  // Without a start on the grid the player begins at local cell 0.
  start_ = startOnGrid ? Index(image.startRow - row0_, image.startColumn - col0_) : 0;
  for (int i = 0; i < size(); ++i) {
    const int gr = row0_ + Row(i), gc = col0_ + Col(i);
    const int floor = image.floor[gr][gc];
    if (floor == FLOOR_GOAL) goals_.push_back(i);
    if (floor == FLOOR_SPRING) springs_ = true;
    if ((floor >= FLOOR_BELT_UP && floor <= FLOOR_BELT_LEFT) || floor == FLOOR_BELT_REVERSAL) belts_ = true;
    // arrows_ reflects only arrow baggage present at the start, and it decides whether keys carry
    // counters.
    if (IsArrow(image.baggage[gr][gc])) arrows_ = true;
  }
  SearchState& s = startState_;
  s.floor.resize(size());
  s.wall.resize(size());
  s.bag.resize(size());
  s.counter.assign(size(), 0);
  for (int i = 0; i < size(); ++i) {
    const int gr = row0_ + Row(i), gc = col0_ + Col(i);
    s.floor[i] = image.floor[gr][gc];
    s.wall[i] = image.wall[gr][gc];
    s.bag[i] = image.baggage[gr][gc];
  }
  s.player = start_;
}

bool Cleared(const Board& b, const SearchState& s) {
  for (int i : b.goals()) {
    // A goal is filled by a positive baggage code or a wall code in the captured range.
    if (s.bag[i] <= 0 && !IsCaptured(s.wall[i])) return false;
  }
  return true;
}

void EncodeState(const Board& b, const SearchState& s, std::string& key) {
  const SearchState& base = b.startState();
  key.clear();
  Put16(key, s.player);
  PutDiffs(key, s.bag, base.bag);
  PutDiffs(key, s.floor, base.floor);
  PutDiffs(key, s.wall, base.wall);
  // Counters come last because which cells have one depends on the bag and wall layers, which
  // DecodeState must have rebuilt before reading them.
  if (b.arrows())
    for (int i = 0; i < b.size(); ++i)
      if (IsArrow(s.bag[i]) || IsCapturedArrow(s.wall[i])) key.push_back(static_cast<char>(s.counter[i]));
}

void DecodeState(const Board& b, const uint8_t* key, SearchState& s) {
  const SearchState& base = b.startState();
  s.floor = base.floor;
  s.wall = base.wall;
  s.bag = base.bag;
  // Cells without a counter in the key stay 0.
  s.counter.assign(b.size(), 0);
  s.player = Get16(key);
  GetDiffs(key, s.bag);
  GetDiffs(key, s.floor);
  GetDiffs(key, s.wall);
  if (b.arrows())
    for (int i = 0; i < b.size(); ++i)
      if (IsArrow(s.bag[i]) || IsCapturedArrow(s.wall[i])) s.counter[i] = *key++;
}

void EncodeBaggage(const Board& b, const SearchState& s, std::string& key) {
  key.clear();
  for (int i = 0; i < b.size(); ++i) {
    // Only positions are written, not codes, so states with baggage on the same cells share this
    // key.
    if (s.bag[i] > 0 || IsCaptured(s.wall[i])) Put16(key, i);
  }
}

}  // namespace solver
