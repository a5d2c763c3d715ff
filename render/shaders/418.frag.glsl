#version 450
// Water surface: refraction of the scene below and reflection of the scene above, mixed by the
// viewing angle, rippling with time, with glints of the light. The water lies where the ground
// mask says, a clear film over the plain floor; elsewhere there is none, so the backdrop and the
// cells outside the mask (ice, springs, one-way floors) stay in view. The goal spots are left
// clear as well, to a thin wet rim, so that their frame and mark keep their colour.
#include "common.glsl"
#include "cb_brick.glsl"
layout(binding = 6) uniform sampler2D g_ReflectionMap;
layout(binding = 7) uniform sampler2D g_RefractionMap;
layout(binding = 9) uniform sampler2D g_GroundMask;
layout(binding = 10) uniform sampler2D g_GoalSpots;
#include "goal_spots.glsl"
layout(location = 0) in vec3 v_worldPos;
layout(location = 1) in vec2 v_uv;
layout(location = 2) in vec4 v_clip;
layout(location = 3) in vec4 v_reflectionClip;
layout(location = 0) out vec4 o_colour;

// The ground mask at a world place; nothing outside the stage.
float Ground(vec2 xz) {
  vec2 cell = (xz + 6.0) / 720.0;
  bool inside = all(greaterThanEqual(cell, vec2(0.0))) && all(lessThan(cell, vec2(1.0)));
  return inside ? texture(g_GroundMask, cell).r : 0.0;
}

void main() {
  // Ripples 14 to 48 units long running 2 to 4 units a time unit (under a unit a frame).
  vec2 p = v_worldPos.xz;
  vec2 w1 = vec2(sin(p.x * 0.15 + Time * 0.5), cos(p.y * 0.13 + Time * 0.4));
  vec2 w2 = vec2(sin((p.x + p.y) * 0.31 - Time * 0.7), cos((p.x - p.y) * 0.27 + Time * 0.6));
  vec2 ripple = (w1 * 0.6 + w2 * 0.4) * 0.007;
  vec3 n = SafeNormalize(vec3(-ripple.x * 30.0, 1.0, -ripple.y * 30.0));
  vec2 screen = v_clip.xy / v_clip.w * vec2(0.5, -0.5) + 0.5;
  vec2 mirror = v_reflectionClip.xy / max(v_reflectionClip.w, 1e-4) * vec2(0.5, -0.5) + 0.5;
  vec3 refracted = texture(g_RefractionMap, screen + ripple).rgb;
  vec3 reflected = texture(g_ReflectionMap, mirror + ripple).rgb;
  vec3 view = SafeNormalize(CameraPos.xyz - v_worldPos);
  float fresnel = 0.3 + 0.7 * pow(1.0 - max(dot(view, n), 0.0), 4.0);
  vec3 body = mix(refracted * vec3(0.5, 0.66, 0.72), vec3(0.08, 0.2, 0.25), 0.45);
  vec3 water = mix(body, reflected * vec3(0.85, 0.92, 1.0), fresnel);
  vec3 h = SafeNormalize(SafeNormalize(vec3(1.5, 1.5, 1.5)) + view);
  water += vec3(1.0, 0.95, 0.85) * pow(max(dot(n, h), 0.0), 160.0) * 0.45;
  // The mask read between its cells: full water over a floor cell, fading out over the half
  // cell around it.
  o_colour = vec4(water, Alpha * Ground(p) * 0.6 * (1.0 - GoalSpot(p)));
}
