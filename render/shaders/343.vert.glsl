#version 450
// Snowfall: hands each flake (SP layout) to the geometry program, drifting with the wind.
#include "cb_snow_flakes.glsl"
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec2 a_SIZE;
layout(location = 2) in vec4 a_COLOR;
layout(location = 3) in vec3 a_VELOCITY;
layout(location = 4) in float a_AGE;
layout(location = 5) in float a_LIFETIME;
layout(location = 6) in vec3 a_INITPOSITION;
layout(location = 7) in float a_TURBULENCE;
layout(location = 0) out vec3 bb_pos;
layout(location = 1) out vec2 bb_size;
layout(location = 2) out vec4 bb_colour;

void main() {
  float t = a_AGE;
  vec3 drift = vec3(sin(t * 0.7 + a_TURBULENCE) * a_TURBULENCE, -stormIntensity.y * t * atmosphericSettings.z,
                    cos(t * 0.5 + a_TURBULENCE * 1.3) * a_TURBULENCE * 0.6);
  bb_pos = (vec4(a_INITPOSITION + drift + a_VELOCITY * t, 1.0) * worldMatrixSnow).xyz;
  bb_size = a_SIZE * 0.8;
  float life = clamp(a_AGE / max(a_LIFETIME, 1e-3), 0.0, 1.0);
  bb_colour = vec4(a_COLOR.rgb, a_COLOR.a * smoothstep(0.0, 0.1, life) * (1.0 - smoothstep(0.85, 1.0, life)));
  gl_Position = vec4(bb_pos, 1.0);
}
