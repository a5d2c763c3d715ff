// Scrap: sparks and the god-ray chain.
layout(std140, binding = 7) uniform CBufferSettings {  // 16 bytes, pixel b7
  layout(offset = 0) float BrightnessThreshold;
};
