// The solver: its move model against the rules engine, the search and the replay scripts.
#include <gtest/gtest.h>

#include <random>

#include "devtools/solver/generate.h"
#include "devtools/solver/script.h"
#include "devtools/solver/search.h"
#include "formats/stage_text.h"

namespace solver {
namespace {

StageImage Stage(const std::string& text) {
  StageImage image{};
  std::string error;
  EXPECT_TRUE(ParseStageText(text, image, &error)) << error;
  return image;
}

// A corridor: the player at column 3, baggage at 5, the goal spot at 7.
const char* kCorridor =
    "world 0\nstart 5 3\n"
    "floor\n|\n|\n|\n|\n|\n|   ----G--\n"
    "wall\n|\n|\n|\n|\n|  #########\n|  #.......#\n|  #########\n"
    "baggage\n|\n|\n|\n|\n|\n|     B\n";

TEST(Solver, FindsTheShortestSolutionAndItsScriptClears) {
  const Board b(Stage(kCorridor));
  const Solution sol = Solve(b, Limits{});
  ASSERT_EQ(sol.verdict, Verdict::kSolved);
  EXPECT_EQ(sol.actions, (std::vector<Action>{kRight, kRight, kRight}));
  EXPECT_EQ(sol.steps, 3);
  EXPECT_EQ(sol.pushes, 2);
  const ScriptCheck check = MakeScript(b, sol.actions);
  EXPECT_TRUE(check.ok) << check.error;
  EXPECT_EQ(check.script, "R t21\nR t21\nR t21\n");
  EXPECT_EQ(check.steps, 3);
  EXPECT_TRUE(check.touched[5 * kGridSize + 7]);   // the goal spot
  EXPECT_FALSE(check.touched[5 * kGridSize + 9]);  // beyond it
  std::vector<Action> back;
  ASSERT_TRUE(ActionsOfScript(check.script, back, nullptr));
  EXPECT_EQ(back, sol.actions);
}

TEST(Solver, ReportsDeadStagesAndStagesClearedAtTheStart) {
  // The baggage stands in a corner away from the goal spot.
  const Board dead(Stage(
      "world 0\nstart 5 5\nfloor\n|\n|\n|\n|\n|\n|   ----G\n|   -----\n"
      "wall\n|\n|\n|\n|\n|  #######\n|  #.....#\n|  #.....#\n|  #######\n"
      "baggage\n|\n|\n|\n|\n|\n|   B\n"));
  EXPECT_EQ(Solve(dead, Limits{}).verdict, Verdict::kDead);
  const Board done(Stage("world 0\nstart 5 3\nfloor\n|\n|\n|\n|\n|\n|   -G\nbaggage\n|\n|\n|\n|\n|\n|    B\n"));
  EXPECT_EQ(Solve(done, Limits{}).verdict, Verdict::kClearedAtStart);
  Limits tight;
  tight.maxMoves = 2;
  EXPECT_EQ(Solve(Board(Stage(kCorridor)), tight).verdict, Verdict::kGaveUp);
}

// A wait is an input like a walk: the fewest inputs here walk around the arrow baggage (7), where
// waiting for it to turn needs fewer walks but more inputs (LLwwwUUR, 8).
TEST(Solver, CountsEveryWaitAsAnInput) {
  const Board b(Stage(
      "world 6\nstart 5 6\nfloor\n|\n|\n|\n|   ---G\n|   ----\n|   ----\n"
      "wall\n|\n|\n|  ######\n|  #....#\n|  #....#\n|  #....#\n|  ######\n"
      "baggage\n|\n|\n|\n|\n|\n|     ^\n"));
  const Solution sol = Solve(b, Limits{});
  ASSERT_EQ(sol.verdict, Verdict::kSolved);
  EXPECT_EQ(sol.actions.size(), 7u);
  EXPECT_EQ(sol.depth, 7);  // the deepest state found: the solution's own
  EXPECT_EQ(sol.waits, 0);
  EXPECT_TRUE(MakeScript(b, sol.actions).ok);
  Limits six;
  six.maxMoves = 6;
  EXPECT_EQ(Solve(b, six).verdict, Verdict::kGaveUp);
}

// A room of 30 x 30 cells with baggage every few cells: far more states than any limit below.
std::string OpenRoom() {
  std::string floor = "floor\n", baggage = "baggage\n";
  for (int r = 0; r < 34; ++r) {
    std::string f = "|", b = "|";
    for (int c = 0; c < 34; ++c) {
      const bool inside = r >= 2 && r < 32 && c >= 2 && c < 32;
      f += inside ? (r == 31 && c == 31 ? 'G' : '-') : ' ';
      b += inside && r % 4 == 0 && c % 3 == 0 ? 'B' : ' ';
    }
    floor += f + "\n";
    baggage += b + "\n";
  }
  return "world 0\nstart 3 3\n" + floor + baggage;
}

// Each limit ends a search that would run on, and the verdict names it: a search's states are its
// memory, its work (cells handled) its time.
TEST(Solver, EachLimitEndsTheSearchAndIsNamed) {
  const Board b(Stage(OpenRoom()));
  struct Case {
    Limits limits;
    Limit limit;
  };
  Limits moves, states, work;
  moves.maxMoves = 3;
  states.maxStates = 5000;
  work.maxWork = 200 * static_cast<uint64_t>(b.size());
  for (const Case& c : {Case{moves, Limit::kMoves}, Case{states, Limit::kStates}, Case{work, Limit::kWork}}) {
    const Solution sol = Solve(b, c.limits);
    EXPECT_EQ(sol.verdict, Verdict::kGaveUp) << LimitName(c.limit);
    EXPECT_EQ(sol.limit, c.limit) << LimitName(c.limit);
    EXPECT_LE(sol.states, c.limits.maxStates);
    // The work is counted before a state is expanded: one expansion at most goes past the limit.
    EXPECT_LT(sol.work, c.limits.maxWork + static_cast<uint64_t>(b.size())) << LimitName(c.limit);
  }
  EXPECT_EQ(Solve(b, states).states, 5000u);
  EXPECT_GE(Solve(b, work).work, work.maxWork);
}

TEST(Solver, WaitsForAnArrowToTurn) {
  // Pushed from the left while it points up, the arrow goes diagonally into the wall's row and is
  // refused; pointing right it goes straight on to the goal spot.
  const Board b(Stage(
      "world 0\nstart 5 3\nfloor\n|\n|\n|\n|\n|\n|   ---G\n"
      "wall\n|\n|\n|\n|\n|  ######\n|  #....#\n|  ######\n"
      "baggage\n|\n|\n|\n|\n|\n|     ^\n"));
  const Solution sol = Solve(b, Limits{});
  ASSERT_EQ(sol.verdict, Verdict::kSolved);
  EXPECT_GE(sol.waits, 1);
  const ScriptCheck check = MakeScript(b, sol.actions);
  EXPECT_TRUE(check.ok) << check.error << "\n" << check.script;
}

// The kinds of floor the random stages of the comparison draw from.
struct Mix {
  const char* name;
  std::vector<int8_t> floors;
  std::vector<int8_t> walls;
  std::vector<int8_t> bags;
};

const Mix kMixes[] = {
    {"plain", {FLOOR_PLAIN, FLOOR_GOAL}, {WALL_SOLID}, {BAGGAGE_PLAIN}},
    {"ice and holes", {FLOOR_PLAIN, FLOOR_ICE, FLOOR_ICE, FLOOR_HOLE, FLOOR_NONE, FLOOR_GOAL}, {WALL_SOLID}, {BAGGAGE_PLAIN}},
    {"one-way and breaking floors",
     {FLOOR_PLAIN, FLOOR_ONE_WAY_UP, FLOOR_ONE_WAY_LEFT, FLOOR_ONE_WAY_DOWN, FLOOR_ONE_WAY_RIGHT, FLOOR_CRACKED,
      FLOOR_CRUMBLING, FLOOR_GOAL},
     {WALL_SOLID, WALL_PASSABLE},
     {BAGGAGE_PLAIN}},
    {"magnets", {FLOOR_PLAIN, FLOOR_ICE, FLOOR_HOLE, FLOOR_GOAL}, {WALL_SOLID, WALL_MAGNET, WALL_PASSABLE}, {BAGGAGE_PLAIN}},
    {"belts", {FLOOR_PLAIN, FLOOR_BELT_UP, FLOOR_BELT_RIGHT, FLOOR_BELT_DOWN, FLOOR_BELT_LEFT, FLOOR_BELT_REVERSAL, FLOOR_ICE},
     {WALL_SOLID},
     {BAGGAGE_PLAIN}},
    {"springs", {FLOOR_PLAIN, FLOOR_SPRING, FLOOR_ICE, FLOOR_HOLE}, {WALL_SOLID, WALL_MAGNET}, {BAGGAGE_PLAIN}},
    {"warps", {FLOOR_PLAIN, FLOOR_WARP, FLOOR_CRACKED, FLOOR_ICE}, {WALL_SOLID}, {BAGGAGE_PLAIN}},
    {"arrows", {FLOOR_PLAIN, FLOOR_PLAIN, FLOOR_ICE, FLOOR_HOLE, FLOOR_CRUMBLING},
     {WALL_SOLID, WALL_MAGNET},
     {BAGGAGE_PLAIN, BAGGAGE_ARROW_UP, BAGGAGE_ARROW_LEFT, BAGGAGE_ARROW_DOWN, BAGGAGE_ARROW_RIGHT}},
};

// A 7 x 7 room from (top, left) inside a wall (none beyond the grid), with cells drawn from the mix.
StageImage RandomStage(const Mix& mix, std::mt19937& rng, int top, int left) {
  StageImage s{};
  auto pick = [&](const std::vector<int8_t>& v) { return v[rng() % v.size()]; };
  auto magnet = [&](int r, int c) { return InGrid(r, c) && s.wall[r][c] == WALL_MAGNET; };
  for (int r = top - 1; r <= top + 7; ++r)
    for (int c = left - 1; c <= left + 7; ++c) {
      if (!InGrid(r, c)) continue;
      if (r == top - 1 || r == top + 7 || c == left - 1 || c == left + 7) {
        s.wall[r][c] = WALL_SOLID;
        continue;
      }
      s.floor[r][c] = rng() % 2 ? int8_t{FLOOR_PLAIN} : pick(mix.floors);
      const unsigned roll = rng() % 10;
      if (roll == 0) s.wall[r][c] = pick(mix.walls);
      else if (roll <= 2) s.baggage[r][c] = pick(mix.bags);
    }
  // Baggage at rest at the start: not where it would sink, be carried or be taken by a magnet.
  for (int r = top; r <= top + 6; ++r)
    for (int c = left; c <= left + 6; ++c) {
      const int f = s.floor[r][c];
      const bool nextToMagnet = magnet(r - 1, c) || magnet(r + 1, c) || magnet(r, c - 1) || magnet(r, c + 1);
      if (f == FLOOR_NONE || f == FLOOR_HOLE || (f >= FLOOR_BELT_UP && f <= FLOOR_BELT_LEFT) || nextToMagnet)
        s.baggage[r][c] = BAGGAGE_NONE;
    }
  s.startRow = static_cast<int8_t>(top + 3);
  s.startColumn = static_cast<int8_t>(left + 3);
  s.floor[top + 3][left + 3] = FLOOR_PLAIN;
  s.wall[top + 3][left + 3] = WALL_NONE;
  s.baggage[top + 3][left + 3] = BAGGAGE_NONE;
  return s;
}

// A state as text: '@' the player, digits baggage, letters walls (a + code), else the floor.
std::string Picture(const Board& b, const SearchState& s) {
  std::string out;
  for (int r = 0; r < b.rows(); ++r) {
    for (int c = 0; c < b.cols(); ++c) {
      const int i = b.Index(r, c);
      out.push_back(i == s.player ? '@'
                    : s.wall[i]   ? static_cast<char>('a' + s.wall[i])
                    : s.bag[i]    ? static_cast<char>('0' + s.bag[i])
                                  : ".-GSI^<v>CurdlHFXWR"[s.floor[i]]);
    }
    out.push_back('\n');
  }
  return out;
}

// The move model against the rules engine: from the same states, the same actions must lead to
// the same states, amid the grid and in its corners, where the rules' passes that read all four
// neighbours leave the outermost cells out.
TEST(Solver, MoveModelAgreesWithTheRulesEngine) {
  const struct {
    int top, left;
    unsigned seed;
  } rooms[] = {{20, 20, 11}, {0, 0, 12}, {kGridSize - 7, kGridSize - 7, 13}};
  for (const auto& room : rooms) {
    std::mt19937 rng(room.seed);
    for (const Mix& mix : kMixes) {
      int modelled = 0;
      for (int stage = 0; stage < 20; ++stage) {
        const Board b(RandomStage(mix, rng, room.top, room.left));
        Stepper model(b), engine(b);
        engine.set_engineOnly(true);
        SearchState cur = b.startState(), viaModel, viaEngine;
        for (int move = 0; move < 50; ++move) {
          const Action a = static_cast<Action>(rng() % (b.arrows() ? 5 : 4));
          StepResult rm, re;
          const bool okModel = model.Apply(cur, a, viaModel, rm);
          const bool okEngine = engine.Apply(cur, a, viaEngine, re);
          modelled += !rm.byEngine;
          const std::string where = std::string(mix.name) + " room at " + std::to_string(room.top) + " stage " +
                                    std::to_string(stage) + " move " + std::to_string(move) + " " + ActionLetter(a);
          // Nothing changed (but arrows turning) and play lost both count as no next state.
          auto unchanged = [&](const SearchState& s) {
            for (int i = 0; i < b.size(); ++i)
              if (IsArrow(s.bag[i]) != IsArrow(cur.bag[i]) || (!IsArrow(s.bag[i]) && s.bag[i] != cur.bag[i])) return false;
            return s.player == cur.player && s.floor == cur.floor;
          };
          if (!okModel || !okEngine) {
            EXPECT_TRUE(okModel ? unchanged(viaModel) : !okEngine || unchanged(viaEngine)) << where;
            if (okEngine) cur = viaEngine;
            continue;
          }
          ASSERT_EQ(viaModel.player, viaEngine.player) << where << "\n" << Picture(b, cur);
          ASSERT_EQ(viaModel.floor, viaEngine.floor) << where << "\n" << Picture(b, cur);
          ASSERT_EQ(viaModel.wall, viaEngine.wall) << where << "\n" << Picture(b, cur);
          ASSERT_EQ(viaModel.bag, viaEngine.bag) << where << "\n" << Picture(b, cur);
          EXPECT_EQ(rm.step, re.step) << where;
          if (!Cleared(b, cur)) {
            EXPECT_EQ(rm.cleared, re.cleared) << where;
          }
          if (b.arrows()) {
            ASSERT_EQ(viaModel.counter, viaEngine.counter) << where << "\n" << Picture(b, cur);
            EXPECT_EQ(rm.ticks, re.ticks) << where;
          }
          cur = viaEngine;
        }
      }
      EXPECT_GT(modelled, 100) << mix.name << " room at " << room.top;  // the model itself was compared
    }
  }
}

// A stage of one row (row 1), its floor from column `at` on, the start cell `start` columns in.
std::string Row1(int at, int start, const std::string& floor) {
  return "world 0\nstart 1 " + std::to_string(at + start) + "\nfloor\n|\n|" + std::string(at, ' ') + floor + "\n";
}

// Near the grid's first and last rows and columns the rules differ from amid it: the magnets'
// pass leaves the outermost cells out, and the player's cell, found from its position scaled by
// 1.015, is reached late by a walk toward higher rows or columns near the first ones (a warp then
// cuts no move short, a belt reversal acts by the cell the walk leaves). The model hands those
// walks to the engine and works out the rest there as anywhere.
TEST(Solver, MoveModelNearTheGridsEdge) {
  const std::string pushUp = "floor\n|  -\n|  -\n|  -\n";
  const struct {
    const char* name;
    std::string text;
    Action action;
    bool byEngine;
  } cases[] = {
      {"baggage pushed onto row 0", "world 0\nstart 2 2\n" + pushUp + "baggage\n|\n|  B\n", kUp, false},
      {"baggage pushed onto row 0 beside a magnet", "world 0\nstart 2 2\n" + pushUp + "wall\n|   M\nbaggage\n|\n|  B\n",
       kUp, true},
      {"baggage pushed onto row 1 beside a magnet",
       "world 0\nstart 3 2\nfloor\n|\n|  -\n|  -\n|  -\nwall\n|\n|   M\nbaggage\n|\n|\n|  B\n", kUp, false},
      {"a walk from column 0 onto a warp", Row1(0, 0, "-W"), kRight, true},
      {"a walk from column 30 onto a warp", Row1(30, 0, "-W"), kRight, false},
      {"a walk from column 58 onto a warp", Row1(57, 2, "W-"), kLeft, false},
      {"a walk from column 1 onto a belt reversal", Row1(1, 0, "-R-r"), kRight, true},
      {"a walk from a belt reversal in column 1", Row1(1, 0, "R--r"), kRight, true},
      {"a walk from column 30 onto a belt reversal", Row1(30, 0, "-R-r"), kRight, false},
  };
  for (const auto& c : cases) {
    const Board b(Stage(c.text));
    Stepper model(b), engine(b);
    engine.set_engineOnly(true);
    SearchState viaModel, viaEngine;
    StepResult rm, re;
    ASSERT_TRUE(model.Apply(b.startState(), c.action, viaModel, rm)) << c.name;
    ASSERT_TRUE(engine.Apply(b.startState(), c.action, viaEngine, re)) << c.name;
    EXPECT_EQ(rm.byEngine, c.byEngine) << c.name;
    EXPECT_EQ(rm.step, re.step) << c.name;
    EXPECT_EQ(viaModel.player, viaEngine.player) << c.name;
    EXPECT_EQ(viaModel.floor, viaEngine.floor) << c.name << "\n" << Picture(b, viaEngine);
    EXPECT_EQ(viaModel.wall, viaEngine.wall) << c.name << "\n" << Picture(b, viaEngine);
    EXPECT_EQ(viaModel.bag, viaEngine.bag) << c.name << "\n" << Picture(b, viaEngine);
  }
}

TEST(Solver, BestFirstFindsASolutionOfTheSameStage) {
  const Board b(Stage(kCorridor));
  Limits limits;
  limits.weight = 3;
  const Solution sol = Solve(b, limits);
  ASSERT_EQ(sol.verdict, Verdict::kSolved);
  EXPECT_TRUE(MakeScript(b, sol.actions).ok);
}

// A room with baggage already placed: the generator adds the goal spots where the baggage ends
// farthest away, and what it returns is cleared by its own solution, on one thread or several.
TEST(Generator, PlacesGoalSpotsThatTheSolutionReaches) {
  const StageImage templ = Stage(
      "world 0\nstart none\nfloor\n|\n|\n|\n|\n|\n|  -----\n|  -----\n|  -----\n|  -----\n"
      "wall\n|\n|\n|\n|\n| #######\n| #.....#\n| #.....#\n| #.....#\n| #.....#\n| #######\n");
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    GenerateOptions o;
    o.bags = 1;
    o.tries = 4;
    o.keep = 2;
    o.threads = threads;
    int reports = 0;
    const std::vector<Candidate> best = Generate(templ, o, [&](int, const Candidate*) { ++reports; });
    EXPECT_EQ(reports, 4);
    ASSERT_FALSE(best.empty());
    ASSERT_LE(best.size(), 2u);
    for (const Candidate& c : best) {
      const Board b(c.image);
      EXPECT_EQ(b.goals().size(), 1u);
      EXPECT_TRUE(InGrid(c.image.startRow, c.image.startColumn));
      EXPECT_TRUE(MakeScript(b, c.solution.actions).ok);
    }
    if (best.size() == 2) {
      EXPECT_GE(best[0].solution.actions.size(), best[1].solution.actions.size());
    }
  }
}

// An open room of 4 x 5 cells with its walls around it.
std::string OpenRoomOf4x5() {
  std::string text = "world 0\nstart none\nfloor\n|\n|\n|\n|\n|\n";
  for (int r = 0; r < 4; ++r) text += "|  -----\n";
  text += "wall\n|\n|\n|\n|\n| #######\n";
  for (int r = 0; r < 4; ++r) text += "| #.....#\n";
  return text + "| #######\n";
}

// The generator's own limits are the search's, but for fewer moves and states: its work limit is
// the search's (a default that took a flag's place once made it 1, and nothing was found). The
// tally names the limit that ended the tries that made nothing.
TEST(Generator, TheDefaultLimitsFindStagesAndTheTallyNamesTheLimitThatEndedTheRest) {
  const GenerateOptions defaults;
  EXPECT_EQ(defaults.limits.maxMoves, 400);
  EXPECT_EQ(defaults.limits.maxStates, 2'000'000u);
  EXPECT_EQ(defaults.limits.maxWork, Limits{}.maxWork);
  EXPECT_TRUE(defaults.limits.waits);
  EXPECT_EQ(defaults.limits.weight, 0);

  const StageImage templ = Stage(OpenRoomOf4x5());
  GenerateOptions o;
  o.bags = 2;
  o.tries = 3;
  GenerateTally tally;
  EXPECT_FALSE(Generate(templ, o, {}, &tally).empty());
  EXPECT_GT(tally.made, 0);
  EXPECT_EQ(tally.cut[static_cast<int>(Limit::kWork)], 0);

  o.limits.maxWork = 1;
  EXPECT_TRUE(Generate(templ, o, {}, &tally).empty());
  EXPECT_EQ(tally.made, 0);
  EXPECT_EQ(tally.cut[static_cast<int>(Limit::kWork)], 3);
}

TEST(Generator, CountsOnlySpecialCellsInPlay) {
  // Ice inside the walls and outside them; the solution passes over one of the two inside.
  const StageImage s = Stage(
      "world 1\nstart 5 3\nfloor\n|\n|\n|\n|\n|\n|   -II-G-  I\n"
      "wall\n|\n|\n|\n|\n|  ########\n|  #......#\n|  ########\n");
  std::vector<bool> touched(kGridCells, false);
  touched[5 * kGridSize + 4] = true;
  int special = 0, used = 0;
  CountSpecialCells(s, touched, special, used);
  EXPECT_EQ(special, 2);
  EXPECT_EQ(used, 1);
}

TEST(Solver, StateStoreKeepsEachKeyOnce) {
  StateStore store;
  bool added = false;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 100000; ++i) {
      std::string key = "k";
      key += std::to_string(i);
      const uint32_t id = store.Intern(key, added);
      EXPECT_EQ(added, round == 0);
      EXPECT_EQ(id, static_cast<uint32_t>(i));
    }
  EXPECT_EQ(store.size(), 100000u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(store.Key(42)), 3), "k42");
}

}  // namespace
}  // namespace solver
