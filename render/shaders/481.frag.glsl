#version 450
// Puddles: reflection and refraction where the mask says water lies, the surface textured by the
// puddle normal map, and rings running out from the ripples: their crests catch the light and
// bend what the water shows, and wet the ground they cross. No water lies on the goal spots'
// rings; it thins out softly around them.
#include "common.glsl"
#include "cb_ruins_puddle.glsl"
layout(binding = 0) uniform sampler2D g_ReflectionMap;
layout(binding = 1) uniform sampler2D g_RefractionMap;
layout(binding = 2) uniform sampler2D g_PuddleNormalMap;
layout(binding = 3) uniform sampler2D g_PuddleMask;
layout(binding = 4) uniform sampler2D g_GroundMask;
layout(binding = 5) uniform sampler2D g_GoalSpots;
#include "goal_spots.glsl"
layout(location = 0) in vec3 v_worldPos;
layout(location = 1) in vec4 v_clip;
layout(location = 2) in vec4 v_reflectionClip;
layout(location = 0) out vec4 o_colour;

const float kRingSpeed = 8.0;   // units per time unit
const float kRingWidth = 2.0;   // of the wave packet
const float kWavesPerUnit = 0.45;

void main() {
  vec2 slope = vec2(0.0);
  float crest = 0.0, cover = 0.0;
  for (int i = 0; i < min(RippleCount, 16); ++i) {
    vec4 r = RippleData[i];  // centre x, centre z, age, strength
    vec2 d = v_worldPos.xz - r.xy;
    float dist = length(d), x = dist - r.z * kRingSpeed;
    float envelope = exp(-x * x / (2.0 * kRingWidth * kRingWidth)) * max(1.0 - r.z / 2.0, 0.0) * r.w;
    float phase = x * kWavesPerUnit * 6.2831853;
    slope += (dist > 1e-3 ? d / dist : vec2(0.0)) * -sin(phase) * envelope;
    crest += max(cos(phase), 0.0) * envelope;
    cover += envelope;
  }
  vec3 detail = texture(g_PuddleNormalMap, v_worldPos.xz / 24.0).xyz * 2.0 - 1.0;
  vec3 n = SafeNormalize(vec3(-slope.x * 1.2 + detail.x * 0.15, 1.0, -slope.y * 1.2 + detail.y * 0.15));
  vec2 bend = n.xz * 0.06;
  vec2 screen = v_clip.xy / v_clip.w * vec2(0.5, -0.5) + 0.5;
  vec2 mirror = v_reflectionClip.xy / max(v_reflectionClip.w, 1e-4) * vec2(0.5, -0.5) + 0.5;
  vec3 reflected = texture(g_ReflectionMap, mirror + bend).rgb;
  vec3 refracted = texture(g_RefractionMap, screen + bend * 0.5).rgb;
  vec3 view = SafeNormalize(CameraPos.xyz - v_worldPos);
  float fresnel = 0.35 + 0.65 * pow(1.0 - max(dot(view, n), 0.0), 3.0);
  vec3 water = mix(refracted * vec3(0.8, 0.85, 0.9), reflected, fresnel);
  vec3 h = SafeNormalize(SafeNormalize(LightDir.xyz) + view);
  // The light glints on the ripples of the normal map in small sparks, not as a white sheet
  // where the flat water faces it.
  vec3 facet = SafeNormalize(vec3(n.x + detail.x * 0.35, 1.0, n.z + detail.y * 0.35));
  water += vec3(1.0, 0.97, 0.9) * pow(max(dot(facet, h), 0.0), 300.0) * 0.45;
  water += vec3(0.8, 0.85, 0.9) * min(crest, 1.0) * 0.8;
  vec2 cell = (v_worldPos.xz + 6.0) / 720.0;
  bool inside = all(greaterThanEqual(cell, vec2(0.0))) && all(lessThan(cell, vec2(1.0)));
  float ground = inside ? step(0.5, texture(g_GroundMask, cell).r) : 0.0;
  float mask = texture(g_PuddleMask, v_worldPos.xz / 96.0).r;
  // The goal spot's ring (4.4 units out from its centre) stays dry; the water thins out around it
  // over 3.6 units, across the cell's border, so no square is cut out of a puddle.
  float dry = GoalSpotRound(v_worldPos.xz, 4.8, 8.4);
  o_colour = vec4(water, ground * max(0.8 * mask, 0.85 * min(cover, 1.0)) * (1.0 - dry));
}
