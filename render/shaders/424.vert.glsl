#version 450
// Droplets: position, velocity in the normal and life in the texture coordinate.
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_NORMAL;
layout(location = 2) in vec2 a_TEXCOORD;
layout(location = 0) out vec3 v_pos;
layout(location = 1) out vec3 v_velocity;
layout(location = 2) out vec2 TEXCOORD0;

void main() {
  v_pos = a_POSITION;
  v_velocity = a_NORMAL;
  TEXCOORD0 = a_TEXCOORD;
  gl_Position = vec4(a_POSITION, 1.0);
}
