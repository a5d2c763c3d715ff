#version 450
// Ruins objects: weathered and rain-darkened, with wet highlights.
#include "common.glsl"
#include "cb_ruins.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2D g_NormalMap;
layout(binding = 2) uniform sampler2D g_HeightMap;
layout(binding = 3) uniform sampler2D g_SpecularMap;
layout(binding = 4) uniform sampler2DShadow g_ShadowMap;
#include "object_in.glsl"

void Weathered(inout vec4 c, vec3 n) {
  float spec = textureSize(g_SpecularMap, 0).x > 1 ? texture(g_SpecularMap, v_uv).r : 0.4;
  float grime = Noise2(v_worldPos.xz * 0.12 + v_worldPos.y * 0.05);
  c.rgb *= mix(vec3(1.0), vec3(0.72, 0.7, 0.66), grime);
  vec3 h = SafeNormalize(SafeNormalize(LightDir.xyz) + SafeNormalize(CameraPos.xyz - v_worldPos));
  c.rgb += pow(max(dot(n, h), 0.0), 40.0) * spec * 0.35;
}
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA Alpha
#define OBJ_FINISH(c, n) Weathered(c, n)
#include "object_fs.glsl"
