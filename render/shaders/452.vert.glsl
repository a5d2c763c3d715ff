#version 450
// Sparks: hands each spark (XP layout) to the geometry program.
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec4 a_COLOR;
layout(location = 2) in float a_PSIZE;
layout(location = 3) in float a_AGE;
layout(location = 4) in float a_LIFETIME;
layout(location = 0) out vec3 bb_pos;
layout(location = 1) out vec2 bb_size;
layout(location = 2) out vec4 bb_colour;

void main() {
  float left = 1.0 - clamp(a_AGE / max(a_LIFETIME, 1e-3), 0.0, 1.0);
  bb_pos = a_POSITION;
  bb_size = vec2(a_PSIZE * 1.5);
  bb_colour = vec4(a_COLOR.rgb * (1.0 + left), a_COLOR.a * left);
  gl_Position = vec4(a_POSITION, 1.0);
}
