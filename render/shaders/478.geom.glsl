#version 450
// Dust and debris: quads facing the camera.
#include "common.glsl"
#include "cb_ruins_particle.glsl"
#define BB_VP (View * Projection)
#define BB_RIGHT SafeNormalize(View[0].xyz)
#define BB_UP SafeNormalize(View[1].xyz)
#include "billboard_gs.glsl"
