#version 450
// Bubbles: hands each particle (UP layout) to the geometry program.
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_VELOCITY;
layout(location = 2) in vec2 a_SIZE;
layout(location = 3) in float a_LIFE;
layout(location = 0) out vec3 bb_pos;
layout(location = 1) out vec2 bb_size;
layout(location = 2) out vec4 bb_colour;

void main() {
  bb_pos = a_POSITION;
  bb_size = a_SIZE * 6.0;  // plainly seen at the play camera's distance
  bb_colour = vec4(0.85, 0.97, 1.0, clamp(a_LIFE, 0.0, 1.0) * 0.9);
  gl_Position = vec4(a_POSITION, 1.0);
}
