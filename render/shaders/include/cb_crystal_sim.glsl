// Crystal Palace: bloom, light shafts, caustics and particles.
layout(std140, binding = 2) uniform CSConstants {  // 96 bytes, compute b2
  layout(offset = 0) vec4 systemTime;
  layout(offset = 16) vec3 emitterBoxMin;
  layout(offset = 28) float maxLife;
  layout(offset = 32) vec3 emitterBoxMax;
  layout(offset = 48) vec4 playerPosition;
  layout(offset = 64) vec3 wind;
  layout(offset = 76) float turbulenceStrength;
  layout(offset = 80) float gravity;
};
