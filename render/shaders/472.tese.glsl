#version 450
// Ruins objects: displaced by the height map.
#include "common.glsl"
#include "cb_ruins.glsl"
layout(binding = 2) uniform sampler2D g_HeightMap;
#define OBJ_WORLD World
#define OBJ_WVP WorldViewProjection
#define OBJ_SHADOW_COORD(p) ((p) * LightViewProjection)
#define TESS_DISPLACE(uv) ((textureLod(g_HeightMap, uv, 0.0).r - 0.5) * DisplacementScale * 0.2)
#include "tess_ds.glsl"
