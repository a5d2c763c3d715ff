#version 450
// Snow-covered objects: tessellation up to MaxTessellationFactor.
#include "cb_snow.glsl"
#define TESS_FACTOR min(MaxTessellationFactor, 16.0)
#include "tess_hs.glsl"
