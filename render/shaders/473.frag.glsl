#version 450
// Ruins objects: the detail of the normal map in the light, dark in the crevices of the height
// map, weathered and rain-darkened, with wet highlights where the specular map says.
#include "common.glsl"
#include "cb_ruins.glsl"
#include "relief_fs.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2D g_NormalMap;
layout(binding = 2) uniform sampler2D g_HeightMap;
layout(binding = 3) uniform sampler2D g_SpecularMap;
layout(binding = 4) uniform sampler2DShadow g_ShadowMap;
#include "object_in.glsl"

void Weathered(inout vec4 c, vec3 n) {
  float spec = texture(g_SpecularMap, v_uv).r;
  // The crevices are what lies below the surface's broad shape (a coarse mip).
  float height = 0.5 + texture(g_HeightMap, v_uv).r - textureLod(g_HeightMap, v_uv, 5.0).r;
  float grime = Noise2(v_worldPos.xz * 0.12 + v_worldPos.y * 0.05);
  c.rgb *= mix(vec3(1.0), vec3(0.72, 0.7, 0.66), grime) * mix(0.55, 1.05, smoothstep(0.1, 0.6, height));
  vec3 h = SafeNormalize(SafeNormalize(LightDir.xyz) + SafeNormalize(CameraPos.xyz - v_worldPos));
  c.rgb += pow(max(dot(n, h), 0.0), 40.0) * spec * 0.35;
}
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA Alpha
#define OBJ_NORMAL(n) n = NormalMapNormal(g_NormalMap, v_worldPos, n, v_uv, 0.35)
#define OBJ_FINISH(c, n) Weathered(c, n)
#include "object_fs.glsl"
