#version 450
// Sky particles: quads facing the camera.
#include "common.glsl"
#include "cb_sky_draw.glsl"
#define BB_VP ViewProjection
#define BB_RIGHT FacingRight(CameraPos.xyz, bb_pos[0])
#define BB_UP SafeNormalize(cross(SafeNormalize(bb_pos[0] - CameraPos.xyz), BB_RIGHT))
#include "billboard_gs.glsl"
