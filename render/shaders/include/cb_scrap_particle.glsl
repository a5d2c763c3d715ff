// Scrap: sparks and the god-ray chain.
layout(std140, binding = 0) uniform CBufferScrapParticle {  // 352 bytes
  layout(offset = 0) mat4 ViewProjection;
  layout(offset = 64) vec4 CameraRightWS;
  layout(offset = 80) vec4 CameraUpWS;
};
