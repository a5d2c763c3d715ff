// Scrap: sparks and the god-ray chain.
layout(std140, binding = 1) uniform CBufferGodRay {  // 288 bytes, pixel b1
  layout(offset = 0) vec2 LightScreenPos;
  layout(offset = 8) float Density;
  layout(offset = 12) float Decay;
  layout(offset = 16) float Weight;
  layout(offset = 20) float Exposure;
};
