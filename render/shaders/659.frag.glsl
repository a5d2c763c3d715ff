#version 450
// Bloom: vertical blur.
#define BLUR_AXIS vec2(0.0, 1.0)
#include "blur_fs.glsl"
