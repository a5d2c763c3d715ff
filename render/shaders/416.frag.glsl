#version 450
// Brick objects: lit and shadowed, darker and glossy when wet, mossy on top, damp near the water.
#include "common.glsl"
#include "cb_brick.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2DShadow g_ShadowMap;
layout(binding = 3) uniform sampler2D g_SpecularTexture;
layout(binding = 4) uniform sampler2D g_AmbientOcclusionMap;

#include "object_in.glsl"

void Wet(inout vec4 c, vec3 n) {
  float ao = textureSize(g_AmbientOcclusionMap, 0).x > 1 ? texture(g_AmbientOcclusionMap, v_uv).r : 1.0;
  float damp = clamp(1.0 - (v_worldPos.y - WaterLevel) / 12.0, 0.0, 1.0) * Wetness;
  c.rgb *= mix(1.0, 0.55, damp) * mix(0.7, 1.0, ao);
  float moss = MossAmount * clamp(n.y, 0.0, 1.0) * Noise2(v_worldPos.xz * 0.25);
  c.rgb = mix(c.rgb, vec3(0.18, 0.32, 0.12), moss * 0.6);
  vec3 h = SafeNormalize(SafeNormalize(LightDir.xyz) + SafeNormalize(CameraPos.xyz - v_worldPos));
  c.rgb += pow(max(dot(n, h), 0.0), 32.0) * 0.3 * damp;
}
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA Alpha
#define OBJ_FINISH(c, n) Wet(c, n)
#include "object_fs.glsl"
