#version 450
// Sparks: the spark picture in the spark's colour, its core white-hot.
layout(binding = 0) uniform sampler2D g_ParticleTexture;
#define BB_TEXTURE g_ParticleTexture
#define BB_FINISH(c, t) c.rgb += vec3(0.6, 0.55, 0.4) * t.a * t.a * t.a
#include "billboard_fs.glsl"
