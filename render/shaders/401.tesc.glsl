#version 450
// Snow-covered objects: tessellation up to MaxTessellationFactor.
#include "cb_snow.glsl"
#define TESS_FACTOR MaxTessellationFactor
#include "tess_hs.glsl"
