#version 450
// Snow-covered objects: upward faces rise with the snow and sink where a print pressed it down.
#include "common.glsl"
#include "cb_snow.glsl"
layout(binding = 1) uniform sampler2D g_FootprintMap;
layout(binding = 2) uniform sampler2D g_HeightMap;
#define OBJ_WORLD World
#define OBJ_WVP WorldViewProjection
#define OBJ_SHADOW_COORD(p) ((p) * LightViewProjection)

float SnowOffset(vec3 objectPos, vec3 normal) {
  vec2 uv = SnowMapCoord((vec4(objectPos, 1.0) * World).xyz);
  float up = clamp(SafeNormalize((vec4(normal, 0.0) * World).xyz).y, 0.0, 1.0);
  return up * SnowDepth(textureLod(g_HeightMap, uv, 0.0).r, textureLod(g_FootprintMap, uv, 0.0).r);
}
#define TESS_DISPLACE(uv) SnowOffset(pos, normal)
#include "tess_ds.glsl"
