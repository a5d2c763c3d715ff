#version 450
// Crystal objects: tessellation up to MaxTessellationFactor (the renderer caps it where needed).
#include "cb_crystal.glsl"
#define TESS_FACTOR MaxTessellationFactor
#include "tess_hs.glsl"
