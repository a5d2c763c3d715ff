#version 450
// Brick objects: tessellation up to TessellationFactor.
#include "cb_brick.glsl"
#define TESS_FACTOR TessellationFactor
// The relief needs a few inner vertices on every patch, far ones too.
#define TESS_MIN_FACTOR 3.0
#include "tess_hs.glsl"
