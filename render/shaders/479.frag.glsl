#version 450
// Dust and debris: the mote picture. The motes are drawn without blending, so the soft edge of
// the picture is cut.
layout(binding = 0) uniform sampler2D g_ParticleTexture;
#define BB_TEXTURE g_ParticleTexture
#define BB_ALPHA_CUT 0.2
#include "billboard_fs.glsl"
