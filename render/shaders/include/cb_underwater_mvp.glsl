// Underwater: objects, characters, kelp, particles and the post effect.
layout(std140, binding = 0) uniform CbFullScreenMvp {  // 64 bytes, vertex b0 of the post effect
  layout(offset = 0) mat4 WorldViewProjection1;
};
