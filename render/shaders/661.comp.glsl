#version 450
// Crystal particles: moved by wind, turbulence and gravity; respawned in the box around the player.
#include "common.glsl"
#include "crystal_particle.glsl"
#include "cb_crystal_sim.glsl"
layout(local_size_x = 256) in;
layout(std430, binding = 32) buffer Particles { CrystalParticle g_Particles[]; };

void main() {
  uint i = gl_GlobalInvocationID.x;
  if (i >= uint(g_Particles.length())) return;
  CrystalParticle p = g_Particles[i];
  float dt = systemTime.y;
  p.life -= dt;
  if (p.life <= 0.0) {
    vec3 r = vec3(Hash12(vec2(i, systemTime.x)), Hash12(vec2(i + 7u, systemTime.x)), Hash12(vec2(i + 13u, systemTime.x)));
    p.position = vec4(mix(emitterBoxMin, emitterBoxMax, r), 0.0);
    p.velocity = vec4(0.0);
    p.life = maxLife * (0.5 + 0.5 * r.x);
    p.maxLife = p.life;
  }
  vec3 swirl = vec3(sin(p.position.y * 0.1 + systemTime.x), cos(p.position.x * 0.1 + systemTime.x * 0.7),
                    sin(p.position.z * 0.1 - systemTime.x * 0.5)) * turbulenceStrength * p.turbulence;
  p.velocity.xyz = mix(p.velocity.xyz, wind + swirl - vec3(0.0, gravity, 0.0), 0.05);
  p.position.xyz += p.velocity.xyz * dt * 10.0;
  g_Particles[i] = p;
}
