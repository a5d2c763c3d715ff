#include "game/puzzle/tests/puzzle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "formats/stage_text.h"
#include "game/puzzle/tests/body_watch.h"

std::string StageTextOf(const StageLayout& layout) {
  std::ostringstream out;
  out << "world " << layout.world << "\nstart " << layout.row << " " << layout.column << "\n";
  const std::pair<const char*, const std::string*> layers[] = {{"floor", &layout.floor},
                                                               {"wall", &layout.wall},
                                                               {"baggage", &layout.baggage},
                                                               {"ground", &layout.ground},
                                                               {"block1", &layout.block1}};
  for (const auto& [name, rows] : layers) {
    if (rows->empty()) continue;
    out << name << "\n|";
    for (char ch : *rows) out << (ch == '/' ? std::string("\n|") : std::string(1, ch));
    out << "\n";
  }
  return out.str();
}

StageLayout RoomLayout(const std::vector<std::string>& rows) {
  constexpr int top = kRoomTop;
  StageLayout s;
  std::vector<std::string> floor(top + rows.size()), wall(floor.size()), bag(floor.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const size_t r = top + i;
    floor[r] = wall[r] = bag[r] = std::string(top, '.');
    for (size_t j = 0; j < rows[i].size(); ++j) {
      const char ch = rows[i][j];
      const std::string belts = "rludRLUD";
      const size_t belt = belts.find(ch);
      floor[r] += belt != std::string::npos ? belts[belt % 4] : ch == 'S' ? 'S' : ch == 'I' ? 'I' : ch == 'W' ? 'W' : '-';
      wall[r] += ch == '#' ? '#' : ch == 'M' ? 'M' : '.';
      bag[r] += (belt != std::string::npos && belt >= 4) || ch == 'B' ? 'B' : ch == 'A' ? '^' : '.';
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
  EXPECT_TRUE(ParseStageText(text, image, &error)) << error << "\n" << text;
  return image;
}

namespace {

// A code of a directed cell turned a quarter clockwise; `up` is the code pointing up and `order`
// lists the codes up, right, down, left as offsets from it.
int TurnCode(int code, int up, const int (&order)[4]) {
  for (int i = 0; i < 4; ++i)
    if (code == up + order[i]) return up + order[(i + 1) % 4];
  return code;
}

constexpr int kOneWayOrder[4] = {0, 3, 2, 1};  // 5 up, 8 right, 7 down, 6 left
constexpr int kBeltOrder[4] = {0, 1, 2, 3};    // 10 up, 11 right, 12 down, 13 left
constexpr int kArrowOrder[4] = {0, 3, 2, 1};   // 2 up, 5 right, 4 down, 3 left

StageImage TurnedOnce(const StageImage& s) {
  StageImage t = s;
  const auto turn = [](const int8_t (&from)[kGridSize][kGridSize], int8_t (&to)[kGridSize][kGridSize]) {
    for (int r = 0; r < kGridSize; ++r)
      for (int c = 0; c < kGridSize; ++c) to[c][kGridSize - 1 - r] = from[r][c];
  };
  turn(s.floor, t.floor);
  turn(s.wall, t.wall);
  turn(s.baggage, t.baggage);
  turn(s.ground, t.ground);
  turn(s.block1, t.block1);
  turn(s.block2, t.block2);
  turn(s.block3, t.block3);
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      int8_t& f = t.floor[r][c];
      f = static_cast<int8_t>(TurnCode(TurnCode(f, FLOOR_ONE_WAY_UP, kOneWayOrder), FLOOR_BELT_UP, kBeltOrder));
      t.baggage[r][c] = static_cast<int8_t>(TurnCode(t.baggage[r][c], BAGGAGE_ARROW_UP, kArrowOrder));
    }
  if (InGrid(s.startRow, s.startColumn)) {
    t.startRow = s.startColumn;
    t.startColumn = static_cast<int8_t>(kGridSize - 1 - s.startRow);
  }
  return t;
}

}  // namespace

StageImage Rotated(const StageImage& image, int quarters) {
  StageImage s = image;
  for (int i = 0; i < quarters; ++i) s = TurnedOnce(s);
  return s;
}

std::string Rotated(const std::string& script, int quarters) {
  std::string out = script;
  for (char& ch : out) {
    const std::string order = "URDL";
    const size_t i = ch == 'U' || ch == 'R' || ch == 'D' || ch == 'L' ? order.find(ch) : std::string::npos;
    if (i != std::string::npos) ch = order[(i + static_cast<size_t>(quarters)) % 4];
  }
  return out;
}

namespace {

// The pool owns the states it keeps, so none is lost when it goes at exit.
std::vector<std::unique_ptr<GameState>>& Pool() {
  static std::vector<std::unique_ptr<GameState>> pool;
  return pool;
}

GameState* AcquireState() {
  if (Pool().empty()) return new GameState;
  GameState* g = Pool().back().release();
  Pool().pop_back();
  ::new (g) GameState;
  for (StageRecord& slot : g->undoHistory) ClearStageRecord(slot);
  return g;
}

void ReleaseState(GameState* g) { Pool().emplace_back(g); }

}  // namespace

Puzzle::Puzzle(const StageLayout& layout) : Puzzle(StageImageOf(layout)) {}

Puzzle::Puzzle(const StageImage& image) : g(AcquireState(), ReleaseState) { LoadStage(*g, host, image); }

void Puzzle::Run(const std::string& script) {
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ParseScript(script, steps, &error)) << error;
  refusedStarts += RunScript(*g, host, steps).refusedStarts;
}

std::string Puzzle::RunWatched(const std::string& script, bool liveness) {
  std::vector<ScriptStep> steps;
  std::string error;
  if (!ParseScript(script, steps, &error)) return error;
  std::string fault;
  float lastX = host.playerX, lastZ = host.playerZ;
  LivenessWatch watch;
  for (const ScriptStep& step : steps) {
    if (step.op != ScriptOp::Ticks) watch.Input();
    refusedStarts += RunScript(*g, host, {step}, [&] {
                       if (!fault.empty()) return;
                       std::string f = BodyFault(*g, host.playerX, host.playerZ);
                       // Only a warp moves the player by more than a tick's walk (Move back comes
                       // between ticks): a step sent back is a jump too.
                       const bool warped = !host.sounds.empty() && host.sounds.back().tick == host.tick &&
                                           host.sounds.back().slot == SE_WARP;
                       if (f.empty() && !warped && (std::abs(host.playerX - lastX) > 0.61f || std::abs(host.playerZ - lastZ) > 0.61f))
                         f = "the player jumps from x " + std::to_string(lastX) + " z " + std::to_string(lastZ) + " to x " +
                             std::to_string(host.playerX) + " z " + std::to_string(host.playerZ);
                       if (f.empty() && liveness) f = watch.AfterTick(*g, host.playerX, host.playerZ);
                       if (!f.empty()) fault = "tick " + std::to_string(host.tick) + ": " + f;
                       lastX = host.playerX, lastZ = host.playerZ;
                     }).refusedStarts;
    lastX = host.playerX, lastZ = host.playerZ;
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

int Puzzle::BaggageCount() const {
  const StageImage& s = g->stage.image;
  int n = 0;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c)
      n += (s.baggage[r][c] > 0) + (s.wall[r][c] > WALL_CAPTURED) + (s.block1[r][c] > FLYING_BAGGAGE);
  return n;
}
