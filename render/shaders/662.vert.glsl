#version 450
// Crystal particles: read from the buffer by their number.
#include "crystal_particle.glsl"
#include "cb_crystal_draw.glsl"
layout(std430, binding = 1) readonly buffer ParticleBuffer_VS { CrystalParticle g_ParticlesVS[]; };
layout(location = 0) out vec3 bb_pos;
layout(location = 1) out vec2 bb_size;
layout(location = 2) out vec4 bb_colour;

void main() {
  CrystalParticle p = g_ParticlesVS[gl_VertexID];
  float left = clamp(p.life / max(p.maxLife, 1e-3), 0.0, 1.0);
  bb_pos = p.position.xyz;
  bb_size = vec2(p.size) * 5.0;  // a glint of a few pixels at the play camera's distance
  bb_colour = vec4(p.colour.rgb, p.colour.a * left * (0.6 + 0.4 * sin(Time * 3.0 + p.turbulence * 10.0)));
  gl_Position = vec4(bb_pos, 1.0);
}
