// Scrap: sparks and the god-ray chain.
layout(std140, binding = 2) uniform CBufferEdgeGlow {  // 368 bytes, pixel b2
  layout(offset = 0) mat4 ProjectionInv;
  layout(offset = 64) vec4 PlayerPosWS;
  layout(offset = 80) vec2 TexelSize;
  layout(offset = 88) float EdgeThreshold;
  layout(offset = 92) float GlowFalloff;
  layout(offset = 96) float GlowIntensity;
  layout(offset = 100) float ConstantGlow;
};
