#version 450
// Sky particles: read from the buffer by their number.
#include "sky_particle.glsl"
layout(std430, binding = 0) readonly buffer Particles { SkyParticle g_Particles[]; };
layout(location = 0) out vec3 bb_pos;
layout(location = 1) out vec2 bb_size;
layout(location = 2) out vec4 bb_colour;

void main() {
  SkyParticle p = g_Particles[gl_VertexID];
  bb_pos = p.position;
  bb_size = vec2(p.size);
  bb_colour = vec4(1.0, 0.97, 0.9, p.opacity * (0.6 + 0.4 * sin(p.life * 0.6)));
  gl_Position = vec4(p.position, 1.0);
}
