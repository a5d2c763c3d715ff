#version 450
// Droplets: each becomes a thin streak facing the camera, trailing above its drop, longer the
// faster it falls. A drop starts at the foot of its object (the cell around it), inside the
// object; it is shown one cell higher and just outside the object's nearest side, so that it
// runs off the object's top edge and falls down beside it.
#include "common.glsl"
#include "cb_brick.glsl"
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
layout(location = 0) in vec3 v_pos[];
layout(location = 1) in vec3 v_velocity[];
layout(location = 2) in vec2 TEXCOORD0[];
layout(location = 0) out vec2 g_uv;
layout(location = 1) out vec2 g_life;

const float kCell = 12.0;
const float kBeside = 6.4;  // from the cell's centre: just outside a block's face

void main() {
  vec2 centre = round(v_pos[0].xz / kCell) * kCell;
  vec2 off = v_pos[0].xz - centre;
  if (abs(off.x) >= abs(off.y)) off.x = off.x >= 0.0 ? kBeside : -kBeside;
  else off.y = off.y >= 0.0 ? kBeside : -kBeside;
  vec3 drop = vec3(centre.x + off.x, v_pos[0].y + kCell, centre.y + off.y);
  vec3 trail = vec3(0.0, 1.5 + abs(v_velocity[0].y) * 0.25, 0.0);
  vec3 right = FacingRightOf(CameraPos.xyz, drop) * 0.45;
  for (int i = 0; i < 4; ++i) {
    vec2 c = vec2(float(i & 1), float(i >> 1));
    vec3 p = drop + right * (c.x * 2.0 - 1.0) + trail * c.y;
    g_uv = c;
    g_life = TEXCOORD0[0];
    gl_Position = vec4(p, 1.0) * View * Projection;
    EmitVertex();
  }
  EndPrimitive();
}
