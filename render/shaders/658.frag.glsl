#version 450
// Bloom: horizontal blur.
#define BLUR_AXIS vec2(1.0, 0.0)
#include "blur_fs.glsl"
