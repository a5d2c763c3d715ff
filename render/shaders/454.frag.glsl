#version 450
// Sparks: the spark picture, hot and bright.
layout(binding = 0) uniform sampler2D g_ParticleTexture;
#define BB_TEXTURE g_ParticleTexture
#include "billboard_fs.glsl"
