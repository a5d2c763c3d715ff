#version 450
// Snow-covered objects: lit and shadowed, white where the snow lies, sky reflected on it.
#include "common.glsl"
#include "cb_snow.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2D g_FootprintMap;
layout(binding = 2) uniform sampler2D g_HeightMap;
layout(binding = 4) uniform sampler2D g_WorldNormalMap;
layout(binding = 5) uniform sampler2DShadow g_ShadowMap;
layout(binding = 6) uniform samplerCube g_CubeMap;

#include "object_in.glsl"

void Snow(inout vec4 c, vec3 n) {
  vec2 uv = (v_worldPos.xz - StageOrigin) / max(StageSize, vec2(1.0));
  float depth = texture(g_HeightMap, uv).r - texture(g_FootprintMap, uv).r;
  float cover = clamp(n.y * 1.4 - 0.3, 0.0, 1.0) * clamp(0.6 + depth * 0.2, 0.0, 1.0);
  vec3 sky = texture(g_CubeMap, reflect(SafeNormalize(v_worldPos - CameraPos.xyz), n)).rgb;
  vec3 snow = vec3(0.92, 0.95, 1.0) * (0.55 + 0.45 * max(n.y, 0.0)) + sky * 0.1;
  c.rgb = mix(c.rgb, snow, cover);
}
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA Alpha
#define OBJ_FINISH(c, n) Snow(c, n)
#include "object_fs.glsl"
