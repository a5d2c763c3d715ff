#version 450
// Crystal objects: facets pushed out a little by the noise.
#include "common.glsl"
#include "cb_crystal.glsl"
layout(binding = 6) uniform sampler2D g_NoiseTexture;
#define OBJ_WORLD World
#define OBJ_WVP WorldViewProjection
#define OBJ_SHADOW_COORD(p) ((p) * LightViewProjection)
#define TESS_DISPLACE(uv) (textureLod(g_NoiseTexture, uv, 0.0).r * DisplacementScale)
#include "tess_ds.glsl"
