#version 450
// Dark Zone objects: barely lit by the sun, glowing in the colours of the orbs nearby, with a dark
// reflection.
#include "common.glsl"
#include "cb_dark.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2DShadow g_ShadowMap;
layout(binding = 2) uniform samplerCube g_ReflectionMap;
layout(binding = 4) uniform sampler2D g_NoiseTexture;
#include "object_in.glsl"

void Orbs(inout vec4 c, vec3 n) {
  vec3 albedo = texture(g_BaseTexture, v_uv).rgb;
  vec3 light = c.rgb * 0.25;
  for (int i = 0; i < min(ActiveDarkOrbs, 160); ++i) {
    vec4 orb = DarkOrbPositions[i];
    vec3 d = orb.xyz - v_worldPos;
    // The orbs reach a little beyond their radius, so the floor below them takes their colour.
    float range = orb.w * 1.8;
    if (dot(d, d) >= range * range) continue;
    float reach = OrbFalloff(length(d), range);
    light += albedo * DarkOrbColors[i].rgb * DarkOrbColors[i].a * reach * (0.5 + 1.1 * max(dot(n, SafeNormalize(d)), 0.0));
  }
  vec3 view = SafeNormalize(v_worldPos - CameraPos.xyz);
  float grain = texture(g_NoiseTexture, v_uv * 3.0 + Time * 0.01).r;
  c.rgb = light + texture(g_ReflectionMap, reflect(view, n)).rgb * 0.08 + grain * 0.02;
}
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA Alpha
#define OBJ_FINISH(c, n) Orbs(c, n)
#include "object_fs.glsl"
