// Crystal Palace: bloom, light shafts, caustics and particles.
layout(std140, binding = 0) uniform CBufferForCaustics {  // 144 bytes
  layout(offset = 0) mat4 CausticsWorld;
  layout(offset = 64) mat4 CausticsViewProjection;
  layout(offset = 128) float CausticsTime;
  layout(offset = 132) float CausticsIntensity;
};
