#version 450
// Bubbles: the bubble picture.
#pragma sampler(g_BubbleTexture, 2)
layout(binding = 0) uniform sampler2D g_BubbleTexture;
#define BB_TEXTURE g_BubbleTexture
#include "billboard_fs.glsl"
