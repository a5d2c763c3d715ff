#version 450
// Brick objects: the brick relief in the light (DisplacementScale deep), shadowed, darker and glossy when wet (the gloss
// by the specular map), mossy on top, damp near the water; the tops of goal spots, which the water
// leaves clear, stay dry and bare.
#include "common.glsl"
#include "cb_brick.glsl"
#include "relief_fs.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2DShadow g_ShadowMap;
layout(binding = 3) uniform sampler2D g_SpecularTexture;
layout(binding = 4) uniform sampler2D g_AmbientOcclusionMap;
layout(binding = 5) uniform sampler2D g_DisplacementMap;
layout(binding = 10) uniform sampler2D g_GoalSpots;
#include "goal_spots.glsl"

#include "object_in.glsl"

// The maps are laid out as the bricks of the block sides; on tops they only hint.
float Sideways(vec3 n) { return 1.0 - 0.85 * clamp(n.y, 0.0, 1.0); }

void Wet(inout vec4 c, vec3 n) {
  float ao = mix(1.0, texture(g_AmbientOcclusionMap, v_uv).r, Sideways(SafeNormalize(v_normal)));
  float gloss = texture(g_SpecularTexture, v_uv).r;
  // A floor top at the water's level on a goal spot (not what stands on it).
  float dry = GoalSpot(v_worldPos.xz) * step(0.5, SafeNormalize(v_normal).y) * step(v_worldPos.y, WaterLevel + 5.0);
  float damp = clamp(1.0 - (v_worldPos.y - WaterLevel) / 12.0, 0.0, 1.0) * Wetness * (1.0 - dry);
  c.rgb *= mix(1.0, 0.55, damp) * mix(0.45, 1.0, ao);
  float moss = MossAmount * clamp(n.y, 0.0, 1.0) * Noise2(v_worldPos.xz * 0.25) * (1.0 - dry);
  c.rgb = mix(c.rgb, vec3(0.18, 0.32, 0.12), moss * 0.6);
  vec3 h = SafeNormalize(SafeNormalize(LightDir.xyz) + SafeNormalize(CameraPos.xyz - v_worldPos));
  c.rgb += pow(max(dot(n, h), 0.0), mix(16.0, 64.0, gloss)) * gloss * mix(0.25, 0.9, damp);
}
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA Alpha
#define OBJ_NORMAL(n) n = HeightMapNormal(g_DisplacementMap, v_worldPos, n, v_uv, DisplacementScale * Sideways(n))
#define OBJ_FINISH(c, n) Wet(c, n)
#include "object_fs.glsl"
