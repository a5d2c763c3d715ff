#version 450
// Ruins objects: raised and sunk by the height map, DisplacementScale units deep.
#include "common.glsl"
#include "cb_ruins.glsl"
#include "relief_ds.glsl"
layout(binding = 2) uniform sampler2D g_HeightMap;
#define OBJ_WORLD World
#define OBJ_WVP WorldViewProjection
#define OBJ_SHADOW_COORD(p) ((p) * LightViewProjection)
#define TESS_DISPLACE(uv) \
  ReliefOffset(g_HeightMap, uv, PatchUvSpan(h_uv[0], h_uv[1], h_uv[2]), gl_TessLevelInner[0], DisplacementScale)
#include "tess_ds.glsl"
