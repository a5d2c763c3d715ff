// Crystal Palace: bloom, light shafts, caustics and particles.
layout(std140, binding = 1) uniform ParticlePixelConstants {  // 16 bytes, pixel b1
  layout(offset = 0) vec4 ParticleTint;
};
