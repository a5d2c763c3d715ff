#version 450
// Dust and debris: hands each mote (RP layout) to the geometry program.
#include "cb_ruins_particle.glsl"
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_VELOCITY;
layout(location = 2) in float a_AGE;
layout(location = 3) in float a_LIFETIME;
layout(location = 4) in float a_SIZE;
layout(location = 5) in float a_TURBULENCE;
layout(location = 6) in uint a_TYPE;
layout(location = 0) out vec3 bb_pos;
layout(location = 1) out vec2 bb_size;
layout(location = 2) out vec4 bb_colour;

void main() {
  float life = clamp(a_AGE / max(a_LIFETIME, 1e-3), 0.0, 1.0);
  float fade = a_AGE < 0.0 ? 0.0 : smoothstep(0.0, 0.1, life) * (1.0 - smoothstep(0.8, 1.0, life));
  bb_pos = a_POSITION;
  // Debris twice the dust's size, grey flakes of plaster; neither grows past 0.3 % of its
  // distance (about 3 pixels at 900 rows), so a mote that passes near the eye stays a speck.
  float size = a_TYPE == 1u ? a_SIZE * 12.0 : a_SIZE * 6.0;
  bb_size = vec2(min(size, distance(a_POSITION, CameraPos.xyz) * 0.003));
  bb_colour = a_TYPE == 1u ? vec4(0.5, 0.48, 0.45, fade) : vec4(0.8, 0.75, 0.65, fade * 0.5);
  gl_Position = vec4(a_POSITION, 1.0);
}
