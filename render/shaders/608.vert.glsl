#version 450
// Accumulation: a quad given in clip space.
layout(location = 0) in vec4 a_POSITION;
layout(location = 1) in vec2 a_TEXCOORD;
layout(location = 0) out vec2 v_uv;

void main() {
  v_uv = a_TEXCOORD;
  gl_Position = a_POSITION;
}
