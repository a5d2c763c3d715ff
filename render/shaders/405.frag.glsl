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

bool Bound(sampler2D s) { return textureSize(s, 0).x > 1; }

// The normal map's bumps in the frame along which the position and the texture coordinate
// change across the screen (the mesh carries no tangents).
vec3 BumpedNormal(vec3 n) {
  if (!Bound(g_NormalTexture)) return n;
  vec3 dp1 = dFdx(v_worldPos), dp2 = dFdy(v_worldPos);
  vec2 duv1 = dFdx(v_uv), duv2 = dFdy(v_uv);
  vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
  vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
  vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
  float scale = inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-20));
  vec3 bump = texture(g_NormalTexture, v_uv).xyz * 2.0 - 1.0;
  return SafeNormalize(mat3(t * scale, b * scale, n) * vec3(bump.xy * 2.5, bump.z));
}

void main() {
  vec4 base = texture(g_BaseTexture, v_uv);
  vec3 n = BumpedNormal(SafeNormalize(v_normal));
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
