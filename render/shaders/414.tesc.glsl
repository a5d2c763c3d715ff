#version 450
// Brick objects: tessellation up to TessellationFactor.
#include "cb_brick.glsl"
#define TESS_FACTOR min(TessellationFactor, 4.0)
#include "tess_hs.glsl"
