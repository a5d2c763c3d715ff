#version 450
// Snowfall: each flake becomes a quad facing the camera.
#include "common.glsl"
#include "cb_snow_flakes.glsl"
#define BB_VP (viewMatrixSnow * projectionMatrixSnow)
#define BB_RIGHT SafeNormalize(viewMatrixSnow[0].xyz)
#define BB_UP SafeNormalize(viewMatrixSnow[1].xyz)
#include "billboard_gs.glsl"
