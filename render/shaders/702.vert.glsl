#version 450
// Kelp: each strand's quad built from the vertex number, swaying with time.
#include "common.glsl"
#include "cb_underwater.glsl"
layout(location = 0) in vec3 a_INST_POSITION;
layout(location = 1) in vec2 a_INST_SIZE;
layout(location = 0) out vec2 v_uv;
layout(location = 1) out vec3 v_worldPos;

void main() {
  vec2 c = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));  // top-left, top-right, bottom-left, bottom-right
  float height = 1.0 - c.y;
  vec3 right = FacingRightOf(CameraPos.xyz, a_INST_POSITION);
  // One sway in about 20 time units (two seconds).
  float sway = sin(Time * 0.3 + a_INST_POSITION.x * 0.1 + a_INST_POSITION.z * 0.07) * height * height * a_INST_SIZE.y * 0.25;
  vec3 p = a_INST_POSITION + right * ((c.x - 0.5) * a_INST_SIZE.x + sway) + vec3(0.0, height * a_INST_SIZE.y, 0.0);
  v_uv = c;
  v_worldPos = p;
  gl_Position = vec4(p, 1.0) * WorldViewProjection;
}
