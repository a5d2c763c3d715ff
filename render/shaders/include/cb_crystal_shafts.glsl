// Crystal Palace: bloom, light shafts, caustics and particles.
layout(std140, binding = 1) uniform CBufferLightShafts {  // 32 bytes, pixel b1
  layout(offset = 0) vec4 LightPosScreen;
  layout(offset = 16) float LightShaftDensity;
  layout(offset = 20) float LightShaftWeight;
  layout(offset = 24) float LightShaftDecay;
};
