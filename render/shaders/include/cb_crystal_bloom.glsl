// Crystal Palace: bloom, light shafts, caustics and particles.
layout(std140, binding = 0) uniform CBufferBloom {  // 16 bytes
  layout(offset = 0) float BloomThreshold;
  layout(offset = 8) vec2 TexelSize;
};
