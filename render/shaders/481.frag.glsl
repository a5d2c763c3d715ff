#version 450
// Puddles: reflection and refraction where the mask says water lies, rings spreading from the
// ripples.
#include "common.glsl"
#include "cb_ruins_puddle.glsl"
layout(binding = 0) uniform sampler2D g_ReflectionMap;
layout(binding = 1) uniform sampler2D g_RefractionMap;
layout(binding = 2) uniform sampler2D g_PuddleNormalMap;
layout(binding = 3) uniform sampler2D g_PuddleMask;
layout(binding = 4) uniform sampler2D g_GroundMask;
layout(location = 0) in vec3 v_worldPos;
layout(location = 1) in vec4 v_clip;
layout(location = 2) in vec4 v_reflectionClip;
layout(location = 0) out vec4 o_colour;

void main() {
  vec2 wave = vec2(0.0);
  for (int i = 0; i < min(RippleCount, 16); ++i) {
    vec4 r = RippleData[i];  // centre x, centre z, age, strength
    vec2 d = v_worldPos.xz - r.xy;
    float dist = length(d), front = r.z * 8.0;
    float ring = exp(-abs(dist - front) * 1.5) * max(1.0 - r.z / 2.0, 0.0) * r.w;
    wave += (dist > 1e-3 ? d / dist : vec2(0.0)) * ring * 0.01;
  }
  vec2 screen = v_clip.xy / v_clip.w * vec2(0.5, -0.5) + 0.5;
  vec2 mirror = v_reflectionClip.xy / max(v_reflectionClip.w, 1e-4) * vec2(0.5, -0.5) + 0.5;
  vec3 reflected = texture(g_ReflectionMap, mirror + wave).rgb;
  vec3 refracted = texture(g_RefractionMap, screen + wave).rgb;
  vec2 cell = (v_worldPos.xz + 6.0) / 720.0;
  bool inside = all(greaterThanEqual(cell, vec2(0.0))) && all(lessThan(cell, vec2(1.0)));
  float ground = inside ? step(0.5, texture(g_GroundMask, cell).r) : 0.0;
  float mask = textureSize(g_PuddleMask, 0).x > 1 ? texture(g_PuddleMask, v_worldPos.xz / 96.0).r
                                                  : smoothstep(0.45, 0.6, Noise2(v_worldPos.xz * 0.08));
  o_colour = vec4(mix(refracted, reflected, 0.55) * vec3(0.8, 0.85, 0.9), 0.8 * ground * mask);
}
