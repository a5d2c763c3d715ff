#version 450
// Snowy character: its surface bumped by the normal map, lit and shadowed, glinting where the
// specular map says, the cold sky reflected off it, dusted white on top as the snow settles.
#include "common.glsl"
#include "cb_snow.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2D g_NormalTexture;
layout(binding = 2) uniform sampler2D g_SpecularTexture;
layout(binding = 5) uniform sampler2DShadow g_ShadowMap;
layout(binding = 6) uniform samplerCube g_CubeMap;
#include "object_in.glsl"
#include "normal_relief.glsl"

bool Bound(sampler2D s) { return textureSize(s, 0).x > 1; }

void main() {
  vec4 base = texture(g_BaseTexture, v_uv);
  vec3 n = NormalMapRelief(g_NormalTexture, v_uv, SafeNormalize(v_normal), v_worldPos, 2.5);
  vec3 toLight = SafeNormalize(LightDir.xyz);
  vec3 toEye = SafeNormalize(CameraPos.xyz - v_worldPos);
  float shadow = ShadowPCF(g_ShadowMap, v_shadow, pcfOffsets, 0.0015);
  // Snow gathers on what faces up; it is white and glitters more than the clothes under it.
  float dusting = clamp(SnowLevel, 0.0, 1.0) * smoothstep(0.15, 0.6, n.y);
  vec3 c = Shade(mix(base.rgb, vec3(0.95, 0.97, 1.0), dusting), n, toLight, shadow);
  float gloss = Bound(g_SpecularTexture) ? texture(g_SpecularTexture, v_uv).r : 0.5;
  float glint = pow(max(dot(n, SafeNormalize(toLight + toEye)), 0.0), mix(20.0, 60.0, dusting));
  c += vec3(1.0, 0.98, 0.94) * glint * gloss * shadow * mix(0.9, 1.4, dusting);
  // Frost on the surface mirrors the cold sky, most at grazing angles.
  float fresnel = 0.2 + 0.6 * pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
  if (textureSize(g_CubeMap, 0).x > 0)
    c = mix(c, texture(g_CubeMap, reflect(-toEye, n)).rgb, fresnel * mix(0.4, 0.8, gloss));
  o_colour = vec4(c, base.a);
}
