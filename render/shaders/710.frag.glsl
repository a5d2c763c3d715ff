#version 450
// Underwater character: lit and shadowed, tinted by the water.
#include "common.glsl"
#include "cb_underwater.glsl"
#include "underwater_fs.glsl"
