#version 450
// The post-process screen quad.
#include "screen_quad_vs.glsl"
