#version 450
// Waterfall curtain: streaks running down over the refracted scene, fading as they fall.
#include "common.glsl"
#include "cb_brick.glsl"
layout(binding = 7) uniform sampler2D g_RefractionMap;
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_clip;
layout(location = 0) out vec4 o_colour;

void main() {
  // A streak is a third of the curtain (20 units) and runs down 20 units a time unit, a sixth of
  // its length a frame.
  float streak = Noise2(vec2(v_uv.x * 24.0, v_uv.y * 3.0 - Time));
  vec2 screen = v_clip.xy / v_clip.w * vec2(0.5, -0.5) + 0.5;
  vec3 behind = texture(g_RefractionMap, screen + vec2(streak - 0.5, 0.0) * 0.01).rgb;
  vec3 c = mix(behind * vec3(0.7, 0.85, 0.9), vec3(0.85, 0.93, 1.0), 0.35 + 0.4 * streak);
  o_colour = vec4(c, (0.55 + 0.3 * streak) * (1.0 - v_uv.y * 0.8));
}
