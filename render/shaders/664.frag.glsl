#version 450
// Crystal particles: the glitter picture, tinted.
#include "cb_crystal_tint.glsl"
layout(binding = 0) uniform sampler2D g_ParticleTexture;
#define BB_TEXTURE g_ParticleTexture
#define main BillboardMain
#include "billboard_fs.glsl"
#undef main

void main() {
  BillboardMain();
  o_colour *= ParticleTint == vec4(0.0) ? vec4(1.0) : ParticleTint * 2.0;
}
