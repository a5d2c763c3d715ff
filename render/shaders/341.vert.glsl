#version 450
// Sprite: a quad in back-buffer pixels placed by spriteTransform.
#include "cb_sprite.glsl"
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_NORMAL;
layout(location = 2) in vec2 a_TEXCOORD;
layout(location = 0) out vec2 v_uv;

void main() {
  vec4 rect = spriteTexRect.zw == vec2(0.0) ? vec4(0.0, 0.0, 1.0, 1.0) : spriteTexRect;
  v_uv = rect.xy + a_TEXCOORD * rect.zw;
  gl_Position = vec4(a_POSITION, 1.0) * spriteTransform;
}
