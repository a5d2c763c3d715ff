#version 450
// Water surface: the grid at its height, with its place on the screen for reflection and refraction.
#include "cb_brick.glsl"
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_NORMAL;
layout(location = 2) in vec2 a_TEXCOORD;
layout(location = 0) out vec3 v_worldPos;
layout(location = 1) out vec2 v_uv;
layout(location = 2) out vec4 v_clip;
layout(location = 3) out vec4 v_reflectionClip;

void main() {
  vec4 p = vec4(a_POSITION, 1.0);
  // A film over the floor tops at its level: the ground lies under water, the relief's high
  // bricks break through.
  v_worldPos = (p * World).xyz + vec3(0.0, 0.15, 0.0);
  v_uv = a_TEXCOORD;
  v_clip = vec4(v_worldPos, 1.0) * View * Projection;
  v_reflectionClip = vec4(v_worldPos, 1.0) * ReflectionView * Projection;
  gl_Position = v_clip;
}
