#version 450
// Dark Zone objects: dimmed sun light that keeps its shadows, tinted in the colours of the orbs
// nearby, with a dark reflection.
#include "common.glsl"
#include "cb_dark.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2DShadow g_ShadowMap;
layout(binding = 2) uniform samplerCube g_ReflectionMap;
layout(binding = 4) uniform sampler2D g_NoiseTexture;
#include "object_in.glsl"

void Orbs(inout vec4 c, vec3 n) {
  vec3 albedo = texture(g_BaseTexture, v_uv).rgb;
  // The sun at 0.9 keeps the lit-to-shadowed ratio of the plain path, so shapes and the shadows
  // of blocks and baggage read everywhere.
  vec3 light = c.rgb * 0.9, glow = vec3(0.0);
  for (int i = 0; i < min(ActiveDarkOrbs, 160); ++i) {
    vec4 orb = DarkOrbPositions[i];
    vec3 d = orb.xyz - v_worldPos;
    // Each orb casts a pool of its colour on what lies below it, under half its radius wide and
    // fading with height, so the pools stand apart on the floor as they drift. The pool lights
    // the surface's own colour: texture, shading and shadows still show through it.
    float range = orb.w * 0.45;
    vec3 squashed = vec3(d.x, d.y * 0.35, d.z);
    if (dot(squashed, squashed) >= range * range) continue;
    vec3 colour = DarkOrbColors[i].rgb * DarkOrbColors[i].a * (1.0 - length(squashed) / range);
    // The dark stone catches the orb's colour too, so a pool shows on the near-black floor.
    light += (albedo + 0.3) * colour * (0.4 + 1.0 * max(dot(n, SafeNormalize(d)), 0.0));
    glow += colour;
  }
  vec3 view = SafeNormalize(v_worldPos - CameraPos.xyz);
  float grain = texture(g_NoiseTexture, v_uv * 3.0 + Time * 0.01).r;
  // The bright, strongly coloured marks of the textures (the floors' lines, the goal spots' rings,
  // the trims) glow a little of their own in the dark.
  float top = max(albedo.r, max(albedo.g, albedo.b)), spread = top - min(albedo.r, min(albedo.g, albedo.b));
  light += albedo * 0.5 * smoothstep(0.6, 0.9, top) * smoothstep(0.4, 0.7, spread);
  c.rgb = light + glow * 0.1 + texture(g_ReflectionMap, reflect(view, n)).rgb * 0.08 + grain * 0.02;
}
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA Alpha
#define OBJ_FINISH(c, n) Orbs(c, n)
#include "object_fs.glsl"
