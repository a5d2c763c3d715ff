#version 450
// Brick objects: displaced by the brick relief.
#include "common.glsl"
#include "cb_brick.glsl"
layout(binding = 5) uniform sampler2D g_DisplacementMap;
#define OBJ_WORLD World
#define OBJ_WVP WorldViewProjection
#define OBJ_SHADOW_COORD(p) ((p) * LightViewProjection)
#define TESS_DISPLACE(uv) ((textureLod(g_DisplacementMap, uv, 0.0).r - 0.5) * DisplacementScale * 0.2)
#include "tess_ds.glsl"
