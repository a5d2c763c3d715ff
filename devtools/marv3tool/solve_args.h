#pragma once
// Arguments shared by the solver's commands.
#include <string>

#include "devtools/marv3tool/cli.h"
#include "devtools/solver/search.h"
#include "formats/stage_file.h"

// "--max-moves N" and "--max-states N" pairs from a[from] on.
bool ParseLimitOptions(const Args& a, size_t from, solver::Limits& limits, std::string& error);
