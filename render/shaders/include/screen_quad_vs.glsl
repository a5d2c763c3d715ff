// The post-process screen quad: vertices in pixels around the centre; each corner goes to the
// matching corner of the target, texture coordinates follow the screen.
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec2 a_TEXCOORD;
layout(location = 0) out vec2 v_uv;

void main() {
  vec2 ndc = vec2(a_POSITION.x >= 0.0 ? 1.0 : -1.0, a_POSITION.y >= 0.0 ? 1.0 : -1.0);
  v_uv = vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
  gl_Position = vec4(ndc, 0.0, 1.0);
}
