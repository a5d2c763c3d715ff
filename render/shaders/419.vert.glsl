#version 450
// Waterfall curtain: hangs from its floor edge, half a unit out from the floor's side (its
// local +z), so that where it passes the side the two do not fight over the same depth.
#include "cb_brick.glsl"
#define CLIP_MATRIX WorldViewProjection
#define CLIP_SHIFT vec3(0.0, 0.0, 0.5)
#include "clip_uv_vs.glsl"
