#version 450
// Sky rings: the ring quad facing the camera.
#include "cb_sky_ring.glsl"
#define CLIP_MATRIX wmatrix
#include "clip_uv_vs.glsl"
