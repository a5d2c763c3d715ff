/*
 * Passes a model-table entry's file name straight to the renderer's loader.
 */
#include "game/model_loading.h"

#include "render/model_loader.h"

void LoadModelFile(const std::string& name) { LoadModel(name); }
