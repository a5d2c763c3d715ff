// Underwater: objects, characters, kelp, particles and the post effect.
layout(std140, binding = 2) uniform CBufferForUnderwaterPostEffect {  // 96 bytes, pixel b2
  layout(offset = 0) mat4 Projection;
  layout(offset = 64) float PostEffectTime;
  layout(offset = 68) float DofStart;
  layout(offset = 72) float DofEnd;
  layout(offset = 76) uint yure;
  layout(offset = 80) float PostDistortionStrength;
};
