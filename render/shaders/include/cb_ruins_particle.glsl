// Abandoned Houses: the dust.
layout(std140, binding = 0) uniform CBufferRuinsParticle {  // 160 bytes
  layout(offset = 0) mat4 View;
  layout(offset = 64) mat4 Projection;
  layout(offset = 128) vec4 CameraPos;
  layout(offset = 144) float Time;
};
