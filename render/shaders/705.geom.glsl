#version 450
// Bubbles: quads facing the camera.
#include "common.glsl"
#include "cb_underwater_particles.glsl"
#define BB_VP ViewProjectionForParticles
#define BB_RIGHT FacingRight(CamPosForParticles.xyz, bb_pos[0])
#define BB_UP SafeNormalize(cross(SafeNormalize(bb_pos[0] - CamPosForParticles.xyz), BB_RIGHT))
#include "billboard_gs.glsl"
