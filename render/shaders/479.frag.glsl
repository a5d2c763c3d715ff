#version 450
// Dust and debris: the mote picture.
layout(binding = 0) uniform sampler2D g_ParticleTexture;
#define BB_TEXTURE g_ParticleTexture
#include "billboard_fs.glsl"
