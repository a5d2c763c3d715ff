#version 450
// Underwater objects: lit and shadowed, caustics playing over the tops, blue-green with depth.
#include "common.glsl"
#include "cb_underwater.glsl"
#define UNDERWATER_CAUSTICS
#include "underwater_fs.glsl"
