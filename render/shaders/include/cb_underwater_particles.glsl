// Underwater: objects, characters, kelp, particles and the post effect.
layout(std140, binding = 1) uniform CBufferForUnderwaterParticles {  // 96 bytes, geometry and pixel b1
  layout(offset = 0) mat4 ViewProjectionForParticles;
  layout(offset = 64) vec4 CamPosForParticles;
  layout(offset = 80) float CurrentTimeForParticles;
};
