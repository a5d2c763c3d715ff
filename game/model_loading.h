#pragma once
// The start-up load's one call into model loading: each model-table entry adds exactly one entry
// to the renderer's model list, so that a handle is its table index.
#include <string>

// Loads the GLB file `name` (as extraction returned it; empty for an empty table entry).
void LoadModelFile(const std::string& name);
// The entry of a model that is not loaded (character frames with motion off).
void AppendEmptyModel();
