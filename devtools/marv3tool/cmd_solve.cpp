// marv3tool solve: the shortest solution of a stage by the puzzle rules, as JSON, and its replay
// script. marv3tool generate: candidate stages from a template.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "devtools/marv3tool/solve_args.h"
#include "devtools/solver/generate.h"
#include "devtools/solver/script.h"
#include "formats/stage_text.h"

namespace {

using Json = nlohmann::ordered_json;

std::string Moves(const std::vector<solver::Action>& actions) {
  std::string moves;
  for (solver::Action act : actions) moves += solver::ActionLetter(act);
  return moves;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(out << text) && static_cast<bool>(out.flush());
}

}  // namespace

bool ParseLimitOptions(const Args& a, size_t from, solver::Limits& limits, std::string& error) {
  for (size_t i = from; i < a.size(); i += 2) {
    long long v = 0;
    if (i + 1 >= a.size() || !ParseInteger(a[i + 1], 1, 1'000'000'000, v)) {
      error = "option " + a[i] + " needs a number from 1";
      return false;
    }
    if (a[i] == "--max-moves") limits.maxMoves = static_cast<int>(v);
    else if (a[i] == "--weight") limits.weight = static_cast<int>(std::min<long long>(v, 100));
    else if (a[i] == "--max-states") limits.maxStates = static_cast<size_t>(v);
    else {
      error = "unknown option " + a[i];
      return false;
    }
  }
  return true;
}

int RunSolve(const Args& a) {
  if (a.empty()) return CliError("usage: solve STAGE [--max-moves N] [--max-states N] [--weight N] [--script OUT]");
  StageImage image{};
  std::string error;
  if (!ReadStageArgument(a[0], image, error)) return CliError("solve: " + error);
  std::string scriptPath;
  Args options;
  for (size_t i = 1; i < a.size(); ++i) {
    if (a[i] == "--script" && i + 1 < a.size()) scriptPath = a[++i];
    else options.push_back(a[i]);
  }
  solver::Limits limits;
  if (!ParseLimitOptions(options, 0, limits, error)) return CliError("solve: " + error);

  const auto began = std::chrono::steady_clock::now();
  const solver::Board board(image);
  const solver::Solution sol = solver::Solve(board, limits);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  Json j;
  j["verdict"] = solver::VerdictName(sol.verdict);
  j["inputs"] = sol.actions.size();
  j["steps"] = sol.steps;
  j["pushes"] = sol.pushes;
  j["waits"] = sol.waits;
  j["states"] = sol.states;
  j["depth"] = sol.depth;
  j["engineMoves"] = sol.engineMoves;
  j["seconds"] = std::round(seconds * 1000) / 1000;
  j["moves"] = Moves(sol.actions);
  if (sol.verdict == solver::Verdict::kSolved) {
    const solver::ScriptCheck check = solver::MakeScript(board, sol.actions);
    j["confirmed"] = check.ok;
    j["ticks"] = check.ticks;
    if (!check.ok) j["error"] = check.error;
    if (!scriptPath.empty() && !WriteText(scriptPath, check.script)) return CliError("solve: cannot write " + scriptPath);
  }
  std::printf("%s\n", j.dump().c_str());
  return sol.verdict == solver::Verdict::kSolved ? 0 : 3;
}

int RunGenerate(const Args& a) {
  const char* usage =
      "usage: generate TEMPLATE OUTPREFIX [--bags N] [--walls N] [--tries N] [--seed N] [--threads N] "
      "[--keep N] [--use-all] [--choose-goals] [--max-moves N] [--max-states N]";
  if (a.size() < 2) return CliError(usage);
  StageImage templ{};
  std::string error;
  if (!ReadStageArgument(a[0], templ, error)) return CliError("generate: " + error);
  solver::GenerateOptions o;
  Args limitOptions;
  for (size_t i = 2; i < a.size(); ++i) {
    long long v = 0;
    const std::string& name = a[i];
    if (name == "--use-all" || name == "--choose-goals") {
      (name == "--use-all" ? o.useAll : o.chooseGoals) = true;
      continue;
    }
    if (name == "--max-moves" || name == "--max-states") {
      limitOptions.push_back(name);
      if (i + 1 < a.size()) limitOptions.push_back(a[++i]);
      continue;
    }
    if (i + 1 >= a.size() || !ParseInteger(a[i + 1], 0, 1'000'000, v)) return CliError(usage);
    ++i;
    if (name == "--bags") o.bags = static_cast<int>(v);
    else if (name == "--walls") o.walls = static_cast<int>(v);
    else if (name == "--tries") o.tries = static_cast<int>(v);
    else if (name == "--seed") o.seed = static_cast<uint32_t>(v);
    else if (name == "--threads") o.threads = static_cast<int>(std::clamp<long long>(v, 1, 8));
    else if (name == "--keep") o.keep = static_cast<int>(v);
    else return CliError(usage);
  }
  if (!ParseLimitOptions(limitOptions, 0, o.limits, error)) return CliError("generate: " + error);

  const std::vector<solver::Candidate> best = solver::Generate(templ, o, [&](int done, const solver::Candidate* made) {
    std::fprintf(stderr, "\rtry %d/%d%s", done, o.tries, done == o.tries ? "\n" : "");
    (void)made;
  });
  Json list = Json::array();
  for (size_t k = 0; k < best.size(); ++k) {
    const solver::Candidate& c = best[k];
    std::string text;
    if (!WriteStageText(c.image, text)) return CliError("generate: a candidate has no text form");
    char header[160];
    std::snprintf(header, sizeof header, "# candidate %zu: %zu inputs, %d pushes, %d of %d special cells used, try %d\n",
                  k + 1, c.solution.actions.size(), c.solution.pushes, c.used, c.special, c.seed);
    const std::string path = a[1] + "-" + std::to_string(k + 1) + ".txt";
    if (!WriteText(path, header + text)) return CliError("generate: cannot write " + path);
    list.push_back({{"file", path},
                    {"inputs", c.solution.actions.size()},
                    {"pushes", c.solution.pushes},
                    {"special", c.special},
                    {"used", c.used},
                    {"moves", Moves(c.solution.actions)}});
  }
  std::printf("%s\n", list.dump(1).c_str());
  return best.empty() ? 3 : 0;
}

namespace {

// Names of the kinds of cell a stage holds in play (and whether it has scenery blocks), in the
// order of the codes.
std::string CellKinds(const StageImage& s) {
  bool floors[19] = {}, walls[4] = {}, plainBag = false, arrowBag = false, blocks = false;
  const std::vector<bool> inPlay = solver::InPlayCells(s);
  auto near = [&](int r, int c) {
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc)
        if (InGrid(r + dr, c + dc) && (dr == 0 || dc == 0) && inPlay[(r + dr) * kGridSize + c + dc]) return true;
    return false;
  };
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      if (s.floor[r][c] > 0 && s.floor[r][c] < 19 && inPlay[r * kGridSize + c]) floors[s.floor[r][c]] = true;
      if (s.wall[r][c] > 1 && s.wall[r][c] < 4 && near(r, c)) walls[s.wall[r][c]] = true;
      plainBag |= s.baggage[r][c] == BAGGAGE_PLAIN;
      arrowBag |= solver::IsArrow(s.baggage[r][c]);
      blocks |= s.ground[r][c] != 0 || s.block1[r][c] != 0 || s.block2[r][c] != 0 || s.block3[r][c] != 0;
    }
  static const char* kFloorNames[19] = {"",         "floor",     "goal",          "spring",   "ice",
                                        "one-way↑", "one-way←",  "one-way↓",      "one-way→", "cracked",
                                        "belt↑",    "belt→",     "belt↓",         "belt←",    "hole",
                                        "filled hole", "crumbling", "warp",       "belt reversal"};
  static const char* kWallNames[4] = {"", "wall", "magnet", "passable wall"};
  std::string out;
  auto add = [&](const char* name) { out += out.empty() ? name : std::string(", ") + name; };
  for (int f = 2; f < 19; ++f)
    if (floors[f]) add(kFloorNames[f]);
  for (int w = 2; w < 4; ++w)
    if (walls[w]) add(kWallNames[w]);
  if (arrowBag) add(plainBag ? "arrow baggage" : "arrow baggage only");
  if (blocks) add("scenery blocks");
  return out;
}

// The title of a stage source: its first comment line after "): ".
std::string Title(const std::string& text) {
  if (text.rfind("# ", 0) != 0) return "";
  std::string line = text.substr(2, text.find('\n') - 2);
  const size_t at = line.find("): ");
  return at == std::string::npos ? line : line.substr(at + 3);
}

}  // namespace

int RunSummary(const Args& a) {
  if (a.size() != 1) return CliError("usage: summary DIR");
  const char* kWorldNames[kWorldCount] = {"Brick Street", "Ice and Snow",   "Scrap",         "Abandoned Houses",
                                          "Sky",          "Dark Zone",      "Crystal Palace", "Underwater"};
  std::string out =
      "# The stages\n\nMade by `marv3tool summary content/stages`: each stage's shipped solution replayed "
      "through the puzzle rules. Inputs are walks and waits for an arrow to turn; steps are what the game "
      "counts; time is the solution's play time at 60 ticks a second; special cells used counts the special "
      "cells (floors other than plain and goal spots, magnets, passable walls) the solution touches.\n\n"
      "| stage | world | title | inputs | steps | pushes | time (s) | special cells used | cell types |\n"
      "|---|---|---|---|---|---|---|---|---|\n";
  for (int n = 1; n <= 110; ++n) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "stage%03d", n);
    const std::string base = a[0] + "/" + stem;
    std::ifstream textIn(base + ".txt", std::ios::binary), scriptIn(base + ".solution", std::ios::binary);
    if (!textIn || !scriptIn) continue;
    std::stringstream text, script;
    text << textIn.rdbuf();
    script << scriptIn.rdbuf();
    StageImage image{};
    std::string error;
    if (!ParseStageText(text.str(), image, &error)) return CliError(base + ".txt: " + error);
    std::vector<solver::Action> actions;
    if (!solver::ActionsOfScript(script.str(), actions, &error)) return CliError(base + ".solution: " + error);
    const solver::Board board(image);
    const solver::ScriptCheck check = solver::MakeScript(board, actions);
    if (!check.ok) return CliError(base + ": " + check.error);
    std::vector<solver::StepResult> results;
    solver::PlayActions(board, actions, nullptr, &results);
    int pushes = 0;
    for (const solver::StepResult& r : results) pushes += r.pushed;
    int special = 0, used = 0;
    solver::CountSpecialCells(image, check.touched, special, used);
    char row[512];
    std::snprintf(row, sizeof row, "| %d | %s | %s | %zu | %d | %d | %.1f | %d of %d | %s |\n", n,
                  kWorldNames[image.world & 7], Title(text.str()).c_str(), actions.size(), check.steps, pushes,
                  check.ticks / 60.0, used, special, CellKinds(image).c_str());
    out += row;
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}
