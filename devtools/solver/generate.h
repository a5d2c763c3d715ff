#pragma once
// Candidate layouts from a template: random baggage, walls and start on its plain floor, goal
// spots where the baggage ends up farthest from its start (the set of baggage cells that takes
// the most inputs to reach), scored by the inputs of the solution of fewest inputs and by how
// much of the template's special cells the solution uses.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devtools/solver/search.h"

namespace solver {

struct GenerateOptions {
  int bags = 0;           // baggage to place on plain floor; 0 keeps the template's baggage
  int walls = 0;          // walls to add on plain floor
  int tries = 50;
  uint32_t seed = 1;
  int threads = 1;
  int keep = 5;           // best candidates returned
  bool useAll = false;    // keep only candidates whose solution uses every special cell
  bool chooseGoals = false;  // the template's goal spots are places the goal spots may go
  Limits limits{.maxMoves = 400, .maxStates = 2'000'000};  // the work limit stays the search's own
};

struct Candidate {
  StageImage image;
  Solution solution;
  int special = 0;  // special cells of the stage (floors other than plain and goal, magnets,
                    // passable walls)
  int used = 0;     // of them, those the solution touches
  int seed = 0;     // the try that made it
};

// Per grid cell: joined to the start cell by cells without a wall or magnet that stops the player
// (scenery beyond the stage's walls is not in play).
std::vector<bool> InPlayCells(const StageImage& image);

// Special cells in play and how many of them `touched` (per grid cell) reaches; a magnet counts
// when a cell beside it is in play and was touched.
void CountSpecialCells(const StageImage& image, const std::vector<bool>& touched, int& special, int& used);

// How the tries ended: those that made a candidate, and those a limit of the search ended (by
// the limit: cut[static_cast<int>(Limit::kWork)] counts the tries the work limit ended).
struct GenerateTally {
  int made = 0;
  int cut[4] = {};
};

// Runs the tries; `progress` (optional) hears about each finished try, `tally` (optional) how
// they ended. The best candidates first: longer solutions, then more special cells used.
std::vector<Candidate> Generate(const StageImage& templ, const GenerateOptions& options,
                                const std::function<void(int done, const Candidate* made)>& progress = {},
                                GenerateTally* tally = nullptr);

}  // namespace solver
