#version 450
// Crystal objects: tessellation up to MaxTessellationFactor.
#include "cb_crystal.glsl"
#define TESS_FACTOR min(MaxTessellationFactor, 16.0)
#include "tess_hs.glsl"
