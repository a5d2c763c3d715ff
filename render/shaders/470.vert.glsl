#version 450
// Ruins objects: vertex handed to the hull program. An instance matrix (stream 1), when one is
// bound, places the mesh; without one the constant World does.
#include "cb_ruins.glsl"
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_NORMAL;
layout(location = 2) in vec2 a_TEXCOORD;
layout(location = 3) in vec3 a_TANGENT;
layout(location = 4) in vec4 a_INSTANCE_WORLD;
layout(location = 5) in vec4 a_INSTANCE_WORLD1;
layout(location = 6) in vec4 a_INSTANCE_WORLD2;
layout(location = 7) in vec4 a_INSTANCE_WORLD3;
layout(location = 0) out vec3 t_pos;
layout(location = 1) out vec3 t_normal;
layout(location = 2) out vec2 t_uv;

void main() {
  vec3 pos = a_POSITION, normal = a_NORMAL;
  if (a_INSTANCE_WORLD3.w != 0.0) {
    // Rows of the instance's world matrix; the domain program then applies World as well.
    mat4 m = transpose(mat4(a_INSTANCE_WORLD, a_INSTANCE_WORLD1, a_INSTANCE_WORLD2, a_INSTANCE_WORLD3));
    pos = (vec4(pos, 1.0) * m).xyz;
    normal = (vec4(normal, 0.0) * m).xyz;
  }
  t_pos = pos;
  t_normal = normal;
  t_uv = a_TEXCOORD;
  gl_Position = vec4(pos, 1.0) * WorldViewProjection;
}
