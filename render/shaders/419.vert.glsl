#version 450
// Waterfall curtain: hangs from its floor edge.
#include "cb_brick.glsl"
#define CLIP_MATRIX WorldViewProjection
#include "clip_uv_vs.glsl"
