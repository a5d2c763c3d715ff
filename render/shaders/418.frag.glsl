#version 450
// Water surface: refraction of the scene below and reflection of the scene above, mixed by the
// viewing angle, rippling with time; clearer over the ground.
#include "common.glsl"
#include "cb_brick.glsl"
layout(binding = 6) uniform sampler2D g_ReflectionMap;
layout(binding = 7) uniform sampler2D g_RefractionMap;
layout(binding = 9) uniform sampler2D g_GroundMask;
layout(location = 0) in vec3 v_worldPos;
layout(location = 1) in vec2 v_uv;
layout(location = 2) in vec4 v_clip;
layout(location = 3) in vec4 v_reflectionClip;
layout(location = 0) out vec4 o_colour;

void main() {
  vec2 ripple = vec2(sin(v_worldPos.x * 0.15 + Time * 1.7), cos(v_worldPos.z * 0.13 + Time * 1.3)) * 0.006;
  vec2 screen = v_clip.xy / v_clip.w * vec2(0.5, -0.5) + 0.5;
  vec2 mirror = v_reflectionClip.xy / max(v_reflectionClip.w, 1e-4) * vec2(0.5, -0.5) + 0.5;
  vec3 refracted = texture(g_RefractionMap, screen + ripple).rgb;
  vec3 reflected = texture(g_ReflectionMap, mirror + ripple).rgb;
  vec3 view = SafeNormalize(CameraPos.xyz - v_worldPos);
  float fresnel = 0.2 + 0.8 * pow(1.0 - max(view.y, 0.0), 3.0);
  vec3 water = mix(refracted * vec3(0.55, 0.7, 0.75), reflected, fresnel);
  vec2 cell = (v_worldPos.xz + 6.0) / 720.0;
  float ground = all(greaterThanEqual(cell, vec2(0.0))) && all(lessThan(cell, vec2(1.0))) ? texture(g_GroundMask, cell.yx).r : 0.0;
  o_colour = vec4(water, Alpha * mix(1.0, 0.35, ground));
}
