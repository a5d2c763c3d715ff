#version 450
// Caustics: the objects again, with their world position for the projected light pattern, a hair
// nearer than the scene's depth so that they pass its test on the same surfaces.
#include "cb_crystal_caustics.glsl"
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_NORMAL;
layout(location = 2) in vec2 a_TEXCOORD;
layout(location = 0) out vec3 v_worldPos;
layout(location = 1) out vec3 v_normal;

void main() {
  vec4 w = vec4(a_POSITION, 1.0) * CausticsWorld;
  v_worldPos = w.xyz;
  v_normal = (vec4(a_NORMAL, 0.0) * CausticsWorld).xyz;
  gl_Position = w * CausticsViewProjection;
  gl_Position.z -= 4e-6 * gl_Position.w;
}
