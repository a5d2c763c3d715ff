// Abandoned Houses: objects and characters.
layout(std140, binding = 0) uniform CBufferPerFrame {  // 560 bytes
  layout(offset = 0) mat4 World;
  layout(offset = 64) mat4 WorldInverseTranspose;
  layout(offset = 128) mat4 WorldViewProjection;
  layout(offset = 192) mat4 LightViewProjection;
  layout(offset = 256) mat4 BiasMatrix;
  layout(offset = 320) vec4 LightDir;
  layout(offset = 336) vec4 CameraPos;
  layout(offset = 352) vec4 pcfOffsets[12];
  layout(offset = 544) float MaxTessellationFactor;
  layout(offset = 548) float DisplacementScale;
  layout(offset = 552) float Alpha;
};
