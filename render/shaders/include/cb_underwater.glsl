// Underwater: objects, characters, kelp, particles and the post effect.
layout(std140, binding = 0) uniform CBufferForUnderwaterRendering {  // 512 bytes
  layout(offset = 0) mat4 World;
  layout(offset = 64) mat4 WorldInverseTranspose;
  layout(offset = 128) mat4 WorldViewProjection;
  layout(offset = 192) mat4 LightViewProjection;
  layout(offset = 256) vec4 LightDir;
  layout(offset = 272) vec4 CameraPos;
  layout(offset = 288) vec4 pcfOffsets[12];
  layout(offset = 480) float Time;
  layout(offset = 484) uint CausticsFrame1;
  layout(offset = 488) float CausticsBlendFactor;
  layout(offset = 492) uint CausticsFrame2;
  layout(offset = 496) float Alpha;
};
