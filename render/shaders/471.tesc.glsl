#version 450
// Ruins objects: tessellation up to MaxTessellationFactor.
#include "cb_ruins.glsl"
#define TESS_FACTOR MaxTessellationFactor
#include "tess_hs.glsl"
