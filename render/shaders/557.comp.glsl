#version 450
// Sky particles: scattered through the box at the start.
#include "common.glsl"
#include "sky_particle.glsl"
#include "cb_sky_sim.glsl"
layout(local_size_x = 256) in;
layout(std430, binding = 33) buffer Particles { SkyParticle g_Particles[]; };

void main() {
  uint i = gl_GlobalInvocationID.x;
  if (i >= uint(g_Particles.length())) return;
  vec3 r = vec3(Hash12(vec2(i, 1.0)), Hash12(vec2(i, 2.0)), Hash12(vec2(i, 3.0)));
  SkyParticle p;
  p.position = mix(BoundingBoxMin.xyz, BoundingBoxMax.xyz, r);
  p.home = p.position;
  p.velocity = vec3(0.0);
  p.size = 1.2 + Hash12(vec2(i, 4.0)) * 1.8;
  p.opacity = 0.4 + Hash12(vec2(i, 5.0)) * 0.5;
  p.life = Hash12(vec2(i, 6.0)) * 10.0;
  g_Particles[i] = p;
}
