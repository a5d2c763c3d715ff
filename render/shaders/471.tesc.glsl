#version 450
// Ruins objects: tessellation up to MaxTessellationFactor.
#include "cb_ruins.glsl"
#define TESS_FACTOR min(MaxTessellationFactor, 16.0)
#include "tess_hs.glsl"
