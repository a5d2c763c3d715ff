#pragma once
// The model table read from the archive into the renderer's model list, so that handle j is
// table entry j.
#include <functional>

// Entry j of the model table. The walk frames (1 to 10, 20, 30) take their handle as an empty
// model unless `motion` is 1. False when the model could not be loaded (it still takes its
// handle).
bool LoadModelTableEntry(int j, int motion);
// All entries in order; `afterEach(j, loaded)`, when given, runs after entry j with its result.
void LoadModelTable(int motion, const std::function<void(int, bool)>& afterEach = {});
