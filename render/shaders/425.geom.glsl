#version 450
// Droplets: each becomes a thin quad stretched along its fall.
#include "common.glsl"
#include "cb_brick.glsl"
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
layout(location = 0) in vec3 v_pos[];
layout(location = 1) in vec3 v_velocity[];
layout(location = 2) in vec2 TEXCOORD0[];
layout(location = 0) out vec2 g_uv;
layout(location = 1) out vec2 g_life;

void main() {
  vec3 right = SafeNormalize(View[0].xyz) * 0.6;
  vec3 down = vec3(0.0, -1.0, 0.0) * (0.8 + min(abs(v_velocity[0].y) * 0.05, 2.0));
  for (int i = 0; i < 4; ++i) {
    vec2 c = vec2(float(i & 1), float(i >> 1));
    vec3 p = v_pos[0] + right * (c.x - 0.5) + down * c.y;
    g_uv = c;
    g_life = TEXCOORD0[0];
    gl_Position = vec4(p, 1.0) * View * Projection;
    EmitVertex();
  }
  EndPrimitive();
}
