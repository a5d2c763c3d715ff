#version 450
// Sky particles: one step. They drift on the noise field and wrap around inside the box.
#include "common.glsl"
#include "sky_particle.glsl"
#include "cb_sky_sim.glsl"
layout(local_size_x = 256) in;
layout(binding = 0) uniform sampler3D g_NoiseTexture3D;
layout(std430, binding = 32) readonly buffer ParticlesIn { SkyParticle g_ParticlesInput[]; };
layout(std430, binding = 33) buffer ParticlesOut { SkyParticle g_ParticlesOutput[]; };

void main() {
  uint i = gl_GlobalInvocationID.x;
  if (i >= uint(g_ParticlesInput.length())) return;
  SkyParticle p = g_ParticlesInput[i];
  vec3 box = BoundingBoxMax.xyz - BoundingBoxMin.xyz;
  vec3 n = textureLod(g_NoiseTexture3D, (p.position - BoundingBoxMin.xyz) / max(box, vec3(1.0)) + ElapsedTime * 0.01, 0.0).xyz - 0.5;
  p.velocity = mix(p.velocity, vec3(6.0, 0.5, 2.0) + n * 12.0, 0.1);
  p.position += p.velocity * DeltaTime;
  p.position = BoundingBoxMin.xyz + mod(p.position - BoundingBoxMin.xyz, max(box, vec3(1.0)));
  p.life += DeltaTime;
  g_ParticlesOutput[i] = p;
}
