#version 450
// Ruins objects: tessellation up to MaxTessellationFactor.
#include "cb_ruins.glsl"
#define TESS_FACTOR MaxTessellationFactor
// The relief needs a few inner vertices on every patch, far ones too.
#define TESS_MIN_FACTOR 3.0
#include "tess_hs.glsl"
