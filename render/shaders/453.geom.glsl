#version 450
// Sparks: quads spread along the camera's right and up directions.
#include "common.glsl"
#include "cb_scrap_particle.glsl"
#define BB_VP ViewProjection
#define BB_RIGHT SafeNormalize(CameraRightWS.xyz)
#define BB_UP SafeNormalize(CameraUpWS.xyz)
#include "billboard_gs.glsl"
