#version 450
// Sky particles: the spark picture.
layout(binding = 1) uniform sampler2D g_ParticleTexture;
#define BB_TEXTURE g_ParticleTexture
#include "billboard_fs.glsl"
