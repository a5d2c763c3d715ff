/*
 * Builds small stages for the rule tests and runs scripts on them. A StageLayout becomes stage
 * text through StageTextOf and is parsed into a StageImage; RoomLayout draws a layout from a room
 * picture. Rotated and Oriented turn images, scripts and single cells through the eight
 * orientations. Puzzle holds a pooled GameState and a RecordingHost, runs scripts through
 * RunScript and adds up their refused starts.
 */
#include "game/puzzle/tests/puzzle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "formats/stage_text.h"
#include "game/puzzle/tests/body_watch.h"

std::string StageTextOf(const StageLayout& layout) {
  std::ostringstream out;
  out << "world " << layout.world << "\nstart " << layout.row << " " << layout.column << "\n";
  // Layers go out in this fixed order; ground and block1 exist only in the layout.
  const std::pair<const char*, const std::string*> layers[] = {{"floor", &layout.floor},
                                                               {"wall", &layout.wall},
                                                               {"baggage", &layout.baggage},
                                                               {"ground", &layout.ground},
                                                               {"block1", &layout.block1}};
  for (const auto& [name, rows] : layers) {
    // An empty layer is left out of the text.
    if (rows->empty()) continue;
    out << name << "\n|";
    // Each '/' starts a new row marked by '|': floor "--/-G" becomes "floor\n|--\n|-G\n".
    for (char ch : *rows) out << (ch == '/' ? std::string("\n|") : std::string(1, ch));
    out << "\n";
  }
  return out.str();
}

StageLayout RoomLayout(const std::vector<std::string>& rows) {
  constexpr int top = kRoomTop;
  StageLayout s;
  // The first kRoomTop rows stay empty strings, so the joined layers begin with that many row
  // separators.
  std::vector<std::string> floor(top + rows.size()), wall(floor.size()), bag(floor.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const size_t r = top + i;
    // kRoomTop '.' characters shift every room row right, so room column j lands on stage column
    // kRoomTop + j.
    floor[r] = wall[r] = bag[r] = std::string(top, '.');
    for (size_t j = 0; j < rows[i].size(); ++j) {
      const char ch = rows[i][j];
      const std::string belts = "rludRLUD";
      // Indices 0 to 3 are bare belts and 4 to 7 belts carrying baggage, so belt % 4 maps 'R'
      // (index 4) to 'r'.
      const size_t belt = belts.find(ch);
      const char* const special = "SIWG";  // the same character in the floor layer
      // The '\0' test is needed because strchr also matches the string's terminator. Every
      // character not listed, including '.', '#', '@' and 'B', gets plain floor '-', while 'V'
      // gets '.', no floor.
      floor[r] += belt != std::string::npos                         ? belts[belt % 4]
                  : ch != '\0' && std::strchr(special, ch) != nullptr ? ch
                  : ch == 'V'                                        ? '.'
                  : ch == 'O'                                        ? 'H'
                                                                     : '-';
      wall[r] += ch == '#' ? '#' : ch == 'M' ? 'M' : ch == 'P' ? 'P' : '.';
      bag[r] += (belt != std::string::npos && belt >= 4) || ch == 'B' ? 'B' : ch == 'A' ? '^' : '.';
      // r already includes kRoomTop, so only the column needs the offset added.
      if (ch == '@') s.row = static_cast<int>(r), s.column = top + static_cast<int>(j);
    }
  }
  for (size_t r = 0; r < floor.size(); ++r) {
    s.floor += (r ? "/" : "") + floor[r];
    s.wall += (r ? "/" : "") + wall[r];
    s.baggage += (r ? "/" : "") + bag[r];
  }
  return s;
}

StageImage StageImageOf(const StageLayout& layout) {
  StageImage image{};
  std::string error;
  const std::string text = StageTextOf(layout);
  // A failed parse fails the test with the error and the text, but the image is still returned.
  EXPECT_TRUE(ParseStageText(text, image, &error)) << error << "\n" << text;
  return image;
}

namespace {

// A code of a directed cell turned a quarter clockwise; `up` is the code pointing up and `order`
// lists the codes up, right, down, left as offsets from it.
int TurnCode(int code, int up, const int (&order)[4]) {
  // With one-way order {0, 3, 2, 1}, the up code matches at i = 0 and becomes up + 3, right. A
  // code outside the four comes back unchanged.
  for (int i = 0; i < 4; ++i)
    if (code == up + order[i]) return up + order[(i + 1) % 4];
  return code;
}

constexpr int kOneWayOrder[4] = {0, 3, 2, 1};  // 5 up, 8 right, 7 down, 6 left
constexpr int kBeltOrder[4] = {0, 1, 2, 3};    // 10 up, 11 right, 12 down, 13 left
constexpr int kArrowOrder[4] = {0, 3, 2, 1};   // 2 up, 5 right, 4 down, 3 left

// Every layer's cell (r, c) moved to `to(r, c, r', c')`.
template <typename F>
StageImage Remapped(const StageImage& s, F to) {
  // Starting from a copy keeps every field outside the seven layers.
  StageImage t = s;
  for (auto layer : {&StageImage::floor, &StageImage::wall, &StageImage::baggage, &StageImage::ground, &StageImage::block1,
                     &StageImage::block2, &StageImage::block3})
    for (int r = 0; r < kGridSize; ++r)
      for (int c = 0; c < kGridSize; ++c) {
        int tr = r, tc = c;
        to(r, c, tr, tc);
        (t.*layer)[tr][tc] = (s.*layer)[r][c];
      }
  return t;
}

StageImage TurnedOnce(const StageImage& s) {
  // (r, c) goes to (c, N - 1 - r) for N = kGridSize, so (0, 0) lands on (0, N - 1).
  StageImage t = Remapped(s, [](int r, int c, int& tr, int& tc) { tr = c, tc = kGridSize - 1 - r; });
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      int8_t& f = t.floor[r][c];
      // Each floor code passes through both the one-way turn and the belt turn; the two calls
      // apply whichever matches.
      f = static_cast<int8_t>(TurnCode(TurnCode(f, FLOOR_ONE_WAY_UP, kOneWayOrder), FLOOR_BELT_UP, kBeltOrder));
      t.baggage[r][c] = static_cast<int8_t>(TurnCode(t.baggage[r][c], BAGGAGE_ARROW_UP, kArrowOrder));
    }
  // A start outside the grid is kept as it was.
  if (InGrid(s.startRow, s.startColumn)) {
    t.startRow = s.startColumn;
    t.startColumn = static_cast<int8_t>(kGridSize - 1 - s.startRow);
  }
  return t;
}

}  // namespace

StageImage Rotated(const StageImage& image, int quarters) {
  StageImage s = image;
  // Zero or negative quarters return the image unchanged.
  for (int i = 0; i < quarters; ++i) s = TurnedOnce(s);
  return s;
}

std::string Rotated(const std::string& script, int quarters) {
  std::string out = script;
  for (char& ch : out) {
    const std::string order = "URDL";
    // Only upper-case U, R, D and L turn, so tick counts and other steps stay as they are. 'U'
    // turned one quarter is 'R'.
    const size_t i = ch == 'U' || ch == 'R' || ch == 'D' || ch == 'L' ? order.find(ch) : std::string::npos;
    if (i != std::string::npos) ch = order[(i + static_cast<size_t>(quarters)) % 4];
  }
  return out;
}

namespace {

StageImage MirroredImage(const StageImage& s) {
  // Mirroring reflects the column only.
  StageImage t = Remapped(s, [](int r, int c, int& tr, int& tc) { tr = r, tc = kGridSize - 1 - c; });
  // Swaps a and b, and leaves any other code alone.
  const auto swap = [](int8_t& code, int a, int b) {
    if (code == a) code = static_cast<int8_t>(b);
    else if (code == b) code = static_cast<int8_t>(a);
  };
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      swap(t.floor[r][c], FLOOR_ONE_WAY_LEFT, FLOOR_ONE_WAY_RIGHT);
      swap(t.floor[r][c], FLOOR_BELT_LEFT, FLOOR_BELT_RIGHT);
      swap(t.baggage[r][c], BAGGAGE_ARROW_LEFT, BAGGAGE_ARROW_RIGHT);
    }
  // A start outside the grid is kept as it was.
  if (InGrid(s.startRow, s.startColumn)) t.startColumn = static_cast<int8_t>(kGridSize - 1 - s.startColumn);
  return t;
}

}  // namespace

StageImage Oriented(const StageImage& image, int orientation) {
  // The mirror comes before the turn: orientation 5 is a mirror, then one quarter turn.
  return Rotated(orientation >= 4 ? MirroredImage(image) : image, orientation % 4);
}

std::string Oriented(const std::string& script, int orientation) {
  std::string out = script;
  // Mirroring a script swaps only L and R; U and D keep their direction.
  if (orientation >= 4)
    for (char& ch : out) ch = ch == 'L' ? 'R' : ch == 'R' ? 'L' : ch;
  return Rotated(out, orientation % 4);
}

// The cell follows the image's order: mirror the column first, then apply each quarter turn.
void Oriented(int orientation, int& r, int& c) {
  if (orientation >= 4) c = kGridSize - 1 - c;
  for (int i = 0; i < orientation % 4; ++i) {
    const int t = r;
    r = c;
    c = kGridSize - 1 - t;
  }
}

namespace {

// The pool owns the states it keeps, so none is lost when it goes at exit.
std::vector<std::unique_ptr<GameState>>& Pool() {
  static std::vector<std::unique_ptr<GameState>> pool;
  return pool;
}

GameState* AcquireState() {
  // With an empty pool, a fresh state is allocated.
  if (Pool().empty()) return new GameState;
  GameState* g = Pool().back().release();
  Pool().pop_back();
  ::new (g) GameState;
  for (StageRecord& slot : g->undoHistory) ClearStageRecord(slot);
  return g;
}

// Ownership moves to the pool rather than deleting the state, so the next Puzzle can reuse it.
void ReleaseState(GameState* g) { Pool().emplace_back(g); }

}  // namespace

Puzzle::Puzzle(const StageLayout& layout) : Puzzle(StageImageOf(layout)) {}

// ReleaseState is the deleter, so the state goes back to the pool when the Puzzle is destroyed.
Puzzle::Puzzle(const StageImage& image) : g(AcquireState(), ReleaseState) { LoadStage(*g, host, image); }

void Puzzle::Run(const std::string& script) {
  std::vector<ScriptStep> steps;
  std::string error;
  // A parse failure ends the test function here, and nothing runs.
  ASSERT_TRUE(ParseScript(script, steps, &error)) << error;
  refusedStarts += RunScript(*g, host, steps).refusedStarts;
}

std::string Puzzle::RunWatched(const std::string& script, bool liveness) {
  std::vector<ScriptStep> steps;
  std::string error;
  if (!ParseScript(script, steps, &error)) return error;
  std::string fault;
  RunWatch watch(liveness);
  for (const ScriptStep& step : steps) {
    // Each step other than a tick count tells the watch that an input came, and whether it was
    // Move back.
    if (step.op != ScriptOp::Ticks) watch.Input(step.op == ScriptOp::MoveBack);
    // Each step runs alone so the callback can check after every tick. Only the first fault is
    // kept.
    refusedStarts += RunScript(*g, host, {step}, [&] {
                       const std::string f = watch.AfterTick(*g, host);
                       if (fault.empty()) fault = f;
                     }).refusedStarts;
  }
  return fault;
}

void Puzzle::RunTicks(int n) {
  refusedStarts += RunScript(*g, host, {{ScriptOp::Ticks, WalkDirection::Right, n}}).refusedStarts;
}

std::vector<int64_t> Puzzle::SoundTicks(int slot) const {
  std::vector<int64_t> ticks;
  for (const RecordedSound& s : host.sounds)
    if (s.slot == slot) ticks.push_back(s.tick);
  return ticks;
}

// Counts one per cell for each of three layers: loose baggage above 0, captured baggage in walls
// above WALL_CAPTURED, and thrown baggage in block1 above FLYING_BAGGAGE.
int Puzzle::BaggageCount() const {
  const StageImage& s = g->stage.image;
  int n = 0;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c)
      n += (s.baggage[r][c] > 0) + (s.wall[r][c] > WALL_CAPTURED) + (s.block1[r][c] > FLYING_BAGGAGE);
  return n;
}
