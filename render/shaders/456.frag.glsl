#version 450
// Scrap character: worn metal plates whose dents, seams and rivets (the normal map) catch the
// light, lit and shadowed, with specular glints where the metal is bare and glowing cracks.
#include "common.glsl"
#include "cb_scrap.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2D g_NormalTexture;
layout(binding = 2) uniform sampler2D g_SpecularTexture;
layout(binding = 3) uniform sampler2D g_EmissiveTexture;
layout(binding = 5) uniform sampler2DShadow g_ShadowMap;
#include "object_in.glsl"
#include "normal_relief.glsl"

// Plates across the texture's width, and how deep their relief looks.
const float kPlateTiles = 2.0;
const float kRelief = 2.5;

void Metal(inout vec4 c, vec3 n) {
  float spec = textureSize(g_SpecularTexture, 0).x > 1 ? texture(g_SpecularTexture, v_uv * kPlateTiles).r : 0.5;
  vec3 h = SafeNormalize(SafeNormalize(LightDir.xyz) + SafeNormalize(CameraPos.xyz - v_worldPos));
  c.rgb += pow(max(dot(n, h), 0.0), 24.0) * spec * 0.5 + texture(g_EmissiveTexture, v_uv).rgb * 0.3;
}
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA 1.0
#define OBJ_NORMAL(n) n = NormalMapRelief(g_NormalTexture, v_uv * kPlateTiles, n, v_worldPos, kRelief)
#define OBJ_FINISH(c, n) Metal(c, n)
#include "object_fs.glsl"
