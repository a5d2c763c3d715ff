#version 450
// Plain mesh: transformed, normal handed on.
#include "cb_mesh.glsl"
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_NORMAL;
layout(location = 2) in vec2 a_TEXCOORD;
layout(location = 0) out vec3 v_normal;
layout(location = 1) out vec2 v_uv;

void main() {
  v_normal = a_NORMAL;
  v_uv = a_TEXCOORD;
  gl_Position = vec4(a_POSITION, 1.0) * mWorldViewProjection;
}
