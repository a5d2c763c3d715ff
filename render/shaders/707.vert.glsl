#version 450
// Underwater post effect: the screen quad placed by CbFullScreenMvp.
#include "cb_underwater_mvp.glsl"
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec2 a_TEXCOORD;
layout(location = 0) out vec2 v_uv;

void main() {
  v_uv = a_TEXCOORD;
  gl_Position = vec4(a_POSITION, 1.0) * WorldViewProjection1;
}
