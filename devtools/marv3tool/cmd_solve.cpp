// marv3tool solve: the solution of fewest inputs of a stage by the puzzle rules, as JSON, and its
// replay script. marv3tool generate: candidate stages from a template.
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "archive/file_io.h"
#include "devtools/marv3tool/solve_args.h"
#include "devtools/solver/generate.h"
#include "devtools/solver/script.h"
#include "formats/stage_text.h"
#include "formats/worlds.h"
#include "game/game_state.h"  // kShippedStageCount

namespace {

using Json = nlohmann::ordered_json;

// Appends one letter per action, in order, through solver::ActionLetter, so an empty action list
// gives an empty string; both solve and generate use it for their "moves" field.
std::string Moves(const std::vector<solver::Action>& actions) {
  std::string moves;
  for (solver::Action act : actions) moves += solver::ActionLetter(act);
  return moves;
}

// What to say when a search gave up at a limit, with the option that raises it.
std::string GaveUpMessage(solver::Limit limit, const solver::Limits& limits) {
  // Each message quotes the limit actually in force, whether it is the default or a value raised
  // by an option, and names the option that raises it; kNone, or any value outside the
  // enumerators, falls through to the generic text below.
  switch (limit) {
    case solver::Limit::kMoves:
      return "no solution within " + std::to_string(limits.maxMoves) + " inputs (--max-moves raises the limit)";
    case solver::Limit::kStates:
      return "the limit of " + std::to_string(limits.maxStates) + " states was reached (--max-states raises it)";
    case solver::Limit::kWork:
      return "the limit of " + std::to_string(limits.maxWork) + " cells of work was reached (--max-work raises it)";
    case solver::Limit::kNone: break;
  }
  return "a limit was reached";
}

}  // namespace

// Registers the search limits shared by solve and generate; each callback writes into the caller's
// Limits, so `limits` must outlive the later options.Parse call. Options::Number enforces the
// ranges, and each range fits the field it is cast to (at most 10^9 for int, 10^18 for uint64_t).
// Only solve passes weight as true.
void AddLimitOptions(Options& options, solver::Limits& limits, bool weight) {
  options.Number("--max-moves", 1, 1'000'000'000, [&limits](long long v) { limits.maxMoves = static_cast<int>(v); });
  options.Number("--max-states", 1, 1'000'000'000,
                 [&limits](long long v) { limits.maxStates = static_cast<size_t>(v); });
  options.Number("--max-work", 1, 1'000'000'000'000'000,
                 [&limits](long long v) { limits.maxWork = static_cast<uint64_t>(v); });
  // --weight accepts up to 10^9 but is stored capped at 100: --weight 500 keeps 100, while
  // --weight 7 keeps 7.
  if (weight)
    options.Number("--weight", 1, 1'000'000'000,
                   [&limits](long long v) { limits.weight = static_cast<int>(std::min<long long>(v, 100)); });
}

// Exits 0 when solved and 3 when the stage is dead or the search gave up; other failures go
// through CliError. The JSON is printed before any of these exits.
int RunSolve(const Args& a) {
  solver::Limits limits;
  std::string scriptPath;
  Options options;
  AddLimitOptions(options, limits, true);
  options.Value("--script", "a file for the solution's replay script", [&scriptPath](const std::string& v) {
    scriptPath = v;
    return std::string();
  });
  // Options are applied by their callbacks during Parse; what remains must be exactly one STAGE
  // argument.
  const std::vector<std::string> positional = options.Parse(a);
  ExpectArguments(positional, 1, 1, "STAGE");
  // Value-initialised so every layer starts at zero before the stage is read into it.
  StageImage image{};
  std::string error;
  if (!ReadStageArgument(positional[0], image, error)) return CliError("solve: " + error);
  // A text stage is read as written; one the game would not play has nothing to solve.
  if (const StageStatus status = ValidateStage(image); status != StageStatus::Complete)
    return CliError("solve: " + StageStatusMessage(status, positional[0]));
  CommandOutput script;
  // The script output is opened before the search, so an unusable --script path fails at once
  // rather than after a long solve.
  if (!scriptPath.empty() && !script.Open(scriptPath, "text", error)) return CliError("solve: " + error);

  // The timed span covers building the Board and the search, but not the script check or the JSON.
  const auto began = std::chrono::steady_clock::now();
  const solver::Board board(image);
  const solver::Solution sol = solver::Solve(board, limits);
  std::string scriptFailure;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  Json j;
  j["verdict"] = solver::VerdictName(sol.verdict);
  // Counts walks and waits alike; "steps" and "pushes" are separate counts reported by the solver.
  j["inputs"] = sol.actions.size();
  j["steps"] = sol.steps;
  j["pushes"] = sol.pushes;
  j["waits"] = sol.waits;
  j["states"] = sol.states;
  j["depth"] = sol.depth;
  j["engineMoves"] = sol.engineMoves;
  j["work"] = sol.work;
  // A "limit" key appears only when the verdict is kGaveUp.
  if (sol.verdict == solver::Verdict::kGaveUp) j["limit"] = solver::LimitName(sol.limit);
  // Rounded to milliseconds: 1.23456 s becomes 1234.56, rounds to 1235, and is printed as 1.235.
  j["seconds"] = std::round(seconds * 1000) / 1000;
  // Present whatever the verdict, so that the JSON always has the same "moves" key.
  j["moves"] = Moves(sol.actions);
  if (sol.verdict == solver::Verdict::kSolved) {
    // Only a solved verdict is replayed through MakeScript; its result fills "confirmed" and
    // "ticks", and "error" when the replay reports a problem.
    const solver::ScriptCheck check = solver::MakeScript(board, sol.actions);
    j["confirmed"] = check.ok;
    j["ticks"] = check.ticks;
    if (!check.ok) j["error"] = check.error;
    // Commit is reached only after a successful Write. Any failure is kept in scriptFailure and
    // reported after the JSON has been printed.
    if (!scriptPath.empty() && (!script.Write(check.script.data(), check.script.size(), error) || !script.Commit(error)))
      scriptFailure = error;
  }
  // The solution is printed even when its script could not be written.
  std::fprintf(script.report(), "%s\n", j.dump().c_str());
  // A failure to write the script turns even a solved stage into a CliError exit.
  if (!scriptFailure.empty()) return CliError("solve: " + scriptFailure);
  switch (sol.verdict) {
    case solver::Verdict::kSolved: return 0;
    // The message tells a stage with no goal spot apart from one whose goal spots all start with
    // baggage. It also says the requested script file is left unwritten, because Commit is never
    // reached on this path.
    case solver::Verdict::kClearedAtStart:
      // Not a puzzle: the game clears it at once.
      return CliError("solve: nothing to solve: " +
                      (board.goals().empty() ? positional[0] + " has no goal spot"
                                             : "every goal spot of " + positional[0] + " holds baggage") +
                      ", so it is cleared before the first input" +
                      (scriptPath.empty() ? "" : "; " + scriptPath + " is not written"));
    // A dead verdict means the search ran out of states to visit, so the count printed is every
    // state reachable from the start.
    case solver::Verdict::kDead:
      std::fprintf(stderr, "marv3tool: solve: no solution: none of the %zu states reachable from the start clears %s\n",
                   sol.states, positional[0].c_str());
      return 3;
    // Exits 3 like a dead stage, but the message names the limit that stopped the search, so the
    // caller knows what to raise.
    case solver::Verdict::kGaveUp:
      std::fprintf(stderr, "marv3tool: solve: gave up: %s\n", GaveUpMessage(sol.limit, limits).c_str());
      return 3;
  }
  // Reached only for a verdict value outside the cases above.
  return 3;
}

// Exits 0 when at least one candidate was written and 3 when none was.
int RunGenerate(const Args& a) {
  solver::GenerateOptions o;
  Options options;
  // The minimum is 1, so a zero o.bags at the check below can only be the default left in place,
  // which means the template's own baggage is used.
  options.Number("--bags", 1, kGridCells, [&o](long long v) { o.bags = static_cast<int>(v); });
  options.Number("--walls", 0, kGridCells, [&o](long long v) { o.walls = static_cast<int>(v); });
  options.Number("--tries", 1, 1'000'000, [&o](long long v) { o.tries = static_cast<int>(v); });
  // The range is that of uint32_t, so the cast never narrows.
  options.Number("--seed", 0, 4294967295LL, [&o](long long v) { o.seed = static_cast<uint32_t>(v); });
  options.Number("--threads", 1, 8, [&o](long long v) { o.threads = static_cast<int>(v); });
  options.Number("--keep", 1, 1'000'000, [&o](long long v) { o.keep = static_cast<int>(v); });
  options.Switch("--use-all", o.useAll);
  options.Switch("--choose-goals", o.chooseGoals);
  AddLimitOptions(options, o.limits, false);
  const std::vector<std::string> positional = options.Parse(a);
  ExpectArguments(positional, 2, 2, "TEMPLATE OUTPREFIX");
  StageImage templ{};
  std::string error;
  if (!ReadStageArgument(positional[0], templ, error)) return CliError("generate: " + error);
  const std::string outPrefix = positional[1];
  bool holdsBaggage = false;
  // Counts as baggage any baggage code above zero, or a wall cell that solver::IsCaptured accepts.
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c)
      holdsBaggage |= templ.baggage[r][c] > 0 || solver::IsCaptured(templ.wall[r][c]);
  // With no baggage to place and none in the template, every candidate would lack baggage.
  if (o.bags == 0 && !holdsBaggage)
    return CliError("generate: " + positional[0] + " holds no baggage: --bags N places N baggage on its plain floor");
  // Without baggage or walls to place, and with the template's start, every try would make the
  // same stage.
  if (o.bags == 0 && o.walls == 0 && InGrid(templ.startRow, templ.startColumn) && o.tries > 1) {
    std::fprintf(stderr,
                 "marv3tool: generate: one try: nothing is placed at random (%s has its start cell, and no --bags or "
                 "--walls was given)\n",
                 positional[0].c_str());
    o.tries = 1;
  }
  // k counts from zero while the files count from one: prefix "out" and k 0 give "out-1.txt".
  auto Path = [&outPrefix](size_t k) { return outPrefix + "-" + std::to_string(k + 1) + ".txt"; };
  // The candidates are written together at the end; where the first goes is tried now.
  OutputSet files;
  // The first file is opened before the search, so an unusable prefix fails before any tries run.
  // Later files are opened inside the write loop.
  if (!files.Open(Path(0), "text", error)) return CliError("generate: " + error);

  solver::GenerateTally tally;
  // A terminal sees one line that counts up; a file or pipe gets one line a try.
  const bool terminal = isatty(STDERR_FILENO) == 1;
  // On a terminal, "\r" rewrites one line, and a newline is added after the last try; the
  // candidate pointer is ignored. The tally collects the limits that ended searches.
  const std::vector<solver::Candidate> best = solver::Generate(templ, o, [&](int done, const solver::Candidate*) {
    if (terminal) std::fprintf(stderr, "\rtry %d/%d%s", done, o.tries, done == o.tries ? "\n" : "");
    else std::fprintf(stderr, "try %d/%d\n", done, o.tries);
  }, &tally);
  Json list = Json::array();
  // Candidates are numbered in the order Generate returns them, which is also the order of their
  // file names.
  for (size_t k = 0; k < best.size(); ++k) {
    const solver::Candidate& c = best[k];
    const std::string path = Path(k);
    std::string text;
    // This returns before Commit, so none of the candidates opened in the set so far is committed.
    if (!WriteStageText(c.image, text))
      return CliError("generate: cannot write " + path + ": the candidate holds a cell that has no text form");
    // The header begins with "# ", so it is the stage text's first comment line. snprintf
    // truncates it to 159 characters if it ever runs longer.
    char header[160];
    std::snprintf(header, sizeof header, "# candidate %zu: %zu inputs, %d pushes, %d of %d special cells used, try %d\n",
                  k + 1, c.solution.actions.size(), c.solution.pushes, c.used, c.special, c.seed);
    const std::string bytes = header + text;
    // k 0 was opened before the search, so only the later files are opened here.
    if ((k > 0 && !files.Open(path, "text", error)) || !files.Write(bytes.data(), bytes.size(), error))
      return CliError("generate: " + error);
    list.push_back({{"file", path},
                    {"inputs", c.solution.actions.size()},
                    {"pushes", c.solution.pushes},
                    {"special", c.special},
                    {"used", c.used},
                    {"moves", Moves(c.solution.actions)}});
  }
  // With no candidates, nothing is committed, and the first file opened earlier is never written.
  if (!best.empty() && !files.Commit(error)) return CliError("generate: " + error);
  // Printed even when empty, as "[]", so the output is always a JSON array.
  std::printf("%s\n", list.dump(1).c_str());
  // Which limits ended searches, so that a run that finds little says what to raise.
  for (const solver::Limit limit : {solver::Limit::kMoves, solver::Limit::kStates, solver::Limit::kWork}) {
    const int n = tally.cut[static_cast<int>(limit)];
    if (n > 0)
      std::fprintf(stderr, "marv3tool: generate: %d of %d tries gave up: %s\n", n, o.tries,
                   GaveUpMessage(limit, o.limits).c_str());
  }
  if (best.empty())
    std::fprintf(stderr, "marv3tool: generate: no candidate: none of the %d tries made a stage that is solved%s\n",
                 o.tries, o.useAll ? " using every special cell" : "");
  return best.empty() ? 3 : 0;
}

namespace {

// Names of the kinds of cell a stage holds in play (and whether it has scenery blocks), in the
// order of the codes.
std::string CellKinds(const StageImage& s) {
  // Flags indexed directly by layer code. Floor codes outside 1..18 and wall codes outside 2..3
  // are never recorded.
  bool floors[19] = {}, walls[4] = {}, plainBag = false, arrowBag = false, blocks = false;
  // Indexed as row * kGridSize + column, as the lookups below use it.
  const std::vector<bool> inPlay = solver::InPlayCells(s);
  // Checks the cell itself and its four orthogonal neighbours, with diagonals excluded by dr == 0
  // || dc == 0. A wall at (3,4) counts when (3,4), (2,4), (4,4), (3,3) or (3,5) is in play.
  auto near = [&](int r, int c) {
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc)
        if (InGrid(r + dr, c + dc) && (dr == 0 || dc == 0) && inPlay[(r + dr) * kGridSize + c + dc]) return true;
    return false;
  };
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      // Plain floor (code 1) is recorded here but never listed, because the listing starts at 2.
      if (s.floor[r][c] > 0 && s.floor[r][c] < 19 && inPlay[r * kGridSize + c]) floors[s.floor[r][c]] = true;
      // Only magnets and passable walls are recorded; a plain wall (code 1) is not a special kind.
      if (s.wall[r][c] > 1 && s.wall[r][c] < 4 && near(r, c)) walls[s.wall[r][c]] = true;
      // The baggage flags cover the whole grid, not only the cells in play.
      plainBag |= s.baggage[r][c] == BAGGAGE_PLAIN;
      arrowBag |= solver::IsArrow(s.baggage[r][c]);
      // Any nonzero cell in the ground layer or one of the three block layers counts as scenery.
      blocks |= s.ground[r][c] != 0 || s.block1[r][c] != 0 || s.block2[r][c] != 0 || s.block3[r][c] != 0;
    }
  // Each name sits at the index of its code, so this table must keep the order of the codes.
  static const char* kFloorNames[19] = {"",         "floor",     "goal",          "spring",   "ice",
                                        "one-way↑", "one-way←",  "one-way↓",      "one-way→", "cracked",
                                        "belt↑",    "belt→",     "belt↓",         "belt←",    "hole",
                                        "filled hole", "crumbling", "warp",       "belt reversal"};
  static const char* kWallNames[4] = {"", "wall", "magnet", "passable wall"};
  std::string out;
  // Joins the names with ", " and adds no separator before the first.
  auto add = [&](const char* name) { out += out.empty() ? name : std::string(", ") + name; };
  for (int f = 2; f < 19; ++f)
    if (floors[f]) add(kFloorNames[f]);
  for (int w = 2; w < 4; ++w)
    if (walls[w]) add(kWallNames[w]);
  // Plain baggage alone adds nothing to the list; arrow baggage gets "only" when no plain baggage
  // is present.
  if (arrowBag) add(plainBag ? "arrow baggage" : "arrow baggage only");
  if (blocks) add("scenery blocks");
  return out;
}

// The title of a stage source: its first comment line after "): ".
std::string Title(const std::string& text) {
  // rfind with position 0 tests only for the prefix "# ", so text without that prefix has no
  // title.
  if (text.rfind("# ", 0) != 0) return "";
  // When the text has no newline, find returns npos, and the length wraps to a huge value, so
  // substr takes the rest of the text.
  std::string line = text.substr(2, text.find('\n') - 2);
  const size_t at = line.find("): ");
  // "# Stage 3 (Hall): Long way" gives "Long way"; a line without "): " is returned whole.
  return at == std::string::npos ? line : line.substr(at + 3);
}

}  // namespace

// Builds the whole table in memory and prints it only at the end, so a failure part-way prints no
// partial table. A stage lacking its .txt or its .solution is skipped, but any read, parse or
// replay error ends the run.
int RunSummary(const Args& args) {
  const std::vector<std::string> a = Options().Parse(args);
  ExpectArguments(a, 1, 1, "DIR");
  struct stat st;
  if (stat(a[0].c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return CliError("summary: no folder " + a[0]);
  int rows = 0;
  std::string out =
      "# The stages\n\nMade by `marv3tool summary content/stages`: each stage's shipped solution replayed "
      "through the puzzle rules. Inputs are walks and waits for an arrow to turn; steps are what the game "
      "counts; time is the solution's play time at 60 ticks a second; special cells used counts the special "
      "cells (floors other than plain and goal spots, magnets, passable walls) the solution touches.\n\n"
      "| stage | world | title | inputs | steps | pushes | time (s) | special cells used | cell types |\n"
      "|---|---|---|---|---|---|---|---|---|\n";
  for (int n = 1; n <= kShippedStageCount; ++n) {
    char stem[16];
    // n 7 gives "stage007".
    std::snprintf(stem, sizeof stem, "stage%03d", n);
    const std::string base = a[0] + "/" + stem;
    const std::string textPath = base + ".txt", scriptPath = base + ".solution";
    if (!FileExists(textPath) || !FileExists(scriptPath)) continue;
    StageImage image{};
    std::string error, text, script;
    if (!ReadTextFile(textPath, text, error) || !ReadTextFile(scriptPath, script, error))
      return CliError("summary: " + error);
    if (!ParseStageText(text, image, &error)) return CliError("summary: " + textPath + ": " + error);
    std::vector<solver::Action> actions;
    if (!solver::ActionsOfScript(script, actions, &error)) return CliError("summary: " + base + ".solution: " + error);
    const solver::Board board(image);
    // MakeScript confirms that the shipped solution replays, and gives the steps, ticks and
    // touched cells used in the row.
    const solver::ScriptCheck check = solver::MakeScript(board, actions);
    if (!check.ok) return CliError("summary: " + base + ": " + check.error);
    std::vector<solver::StepResult> results;
    // The replay is played again here only to sum the pushes from each step's result.
    solver::PlayActions(board, actions, nullptr, &results);
    int pushes = 0;
    for (const solver::StepResult& r : results) pushes += r.pushed;
    int special = 0, used = 0;
    solver::CountSpecialCells(image, check.touched, special, used);
    char row[512];
    // Time is ticks at 60 a second: 150 ticks print as 2.5.
    std::snprintf(row, sizeof row, "| %d | %s | %s | %zu | %d | %d | %.1f | %d of %d | %s |\n", n,
                  NamesOfWorld(image.world).title, Title(text).c_str(), actions.size(), check.steps, pushes,
                  check.ticks / 60.0, used, special, CellKinds(image).c_str());
    out += row;
    ++rows;
  }
  // With every pair missing, an empty table would be printed, so this is an error instead.
  if (rows == 0) return CliError("summary: " + a[0] + " holds no stage001.txt to stage110.txt with its .solution");
  std::fputs(out.c_str(), stdout);
  return 0;
}
