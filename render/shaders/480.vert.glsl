#version 450
// Puddles: the sheet at its height, with its place on the screen.
#include "cb_ruins_puddle.glsl"
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_NORMAL;
layout(location = 2) in vec2 a_TEXCOORD;
layout(location = 0) out vec3 v_worldPos;
layout(location = 1) out vec4 v_clip;
layout(location = 2) out vec4 v_reflectionClip;

void main() {
  vec4 p = vec4(a_POSITION, 1.0);
  // Lifted over the relief of the floor tops at its level, so that the puddles lie on them.
  v_worldPos = (p * World).xyz + vec3(0.0, 0.35, 0.0);
  v_clip = vec4(v_worldPos, 1.0) * View * Projection;
  v_reflectionClip = vec4(v_worldPos, 1.0) * ReflectionView * Projection;
  gl_Position = v_clip;
}
