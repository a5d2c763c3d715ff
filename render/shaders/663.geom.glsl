#version 450
// Crystal particles: quads facing the camera.
#include "common.glsl"
#include "cb_crystal_draw.glsl"
#define BB_VP (View * Projection)
#define BB_RIGHT SafeNormalize(View[0].xyz)
#define BB_UP SafeNormalize(View[1].xyz)
#include "billboard_gs.glsl"
