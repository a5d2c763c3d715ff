#pragma once
// Options shared by the solver's commands.
#include "devtools/marv3tool/cli.h"
#include "devtools/solver/search.h"

// --max-moves N, --max-states N and --max-work N, and with `weight` --weight N (above 100 counts as
// 100).
void AddLimitOptions(Options& options, solver::Limits& limits, bool weight);
