#version 450
// Brick objects: tessellation up to TessellationFactor.
#include "cb_brick.glsl"
#define TESS_FACTOR TessellationFactor
#include "tess_hs.glsl"
