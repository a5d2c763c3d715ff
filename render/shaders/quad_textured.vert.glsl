#version 450
// Built-in: textured quad.
layout(std140, binding = 0) uniform cbPerFrame { mat4 mWorldViewProjection; };
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec2 a_TEXCOORD;
layout(location = 0) out vec2 v_uv;

void main() {
  v_uv = a_TEXCOORD;
  gl_Position = vec4(a_POSITION, 1.0) * mWorldViewProjection;
}
