#version 450
// Ruins character: a figure soaked by the rain. Fine wet creases from the normal map and a wet
// sheen where the specular map says, both projected onto the figure (its own texture coordinates
// only pick colours), clothes darker where the rain falls on them and a cool rim from the grey
// sky.
#include "common.glsl"
#include "cb_ruins.glsl"
#include "relief_fs.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2D g_NormalMap;
layout(binding = 3) uniform sampler2D g_SpecularMap;
layout(binding = 4) uniform sampler2DShadow g_ShadowMap;
#include "object_in.glsl"

const float kCreasesPerUnit = 0.3;

// The place on the figure (object space, so the creases travel with it) and its map coordinate.
vec2 OnFigure(vec3 n, out vec3 tu, out vec3 tv) {
  vec3 p = (vec4(v_worldPos, 1.0) * WorldInverseTranspose).xyz;
  vec3 on = (vec4(n, 0.0) * WorldInverseTranspose).xyz;
  vec2 uv = ProjectedUv(p, on, tu, tv) * kCreasesPerUnit;
  tu = SafeNormalize((vec4(tu, 0.0) * World).xyz);
  tv = SafeNormalize((vec4(tv, 0.0) * World).xyz);
  return uv;
}

vec3 Creased(vec3 n) {
  vec3 tu, tv;
  vec2 uv = OnFigure(n, tu, tv);
  return MappedNormal(g_NormalMap, uv, n, tu, tv, 1.2);
}

void Soaked(inout vec4 c, vec3 n) {
  vec3 tu, tv;
  float sheen = texture(g_SpecularMap, OnFigure(n, tu, tv)).r;
  vec3 view = SafeNormalize(CameraPos.xyz - v_worldPos);
  c.rgb *= mix(1.0, 0.7, clamp(n.y, 0.0, 1.0));
  vec3 h = SafeNormalize(SafeNormalize(LightDir.xyz) + view);
  c.rgb += vec3(0.9, 0.95, 1.0) * pow(max(dot(n, h), 0.0), 12.0) * sheen * 1.2;
  c.rgb += vec3(0.12, 0.16, 0.22) * pow(1.0 - max(dot(n, view), 0.0), 3.0);
}
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA Alpha
#define OBJ_NORMAL(n) n = Creased(n)
#define OBJ_FINISH(c, n) Soaked(c, n)
#include "object_fs.glsl"
