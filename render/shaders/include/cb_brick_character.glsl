// Brick Street: characters.
layout(std140, binding = 0) uniform CBufferPerFrame {  // 480 bytes
  layout(offset = 0) mat4 World;
  layout(offset = 64) mat4 WorldViewProjection;
  layout(offset = 128) mat4 LightViewProjection;
  layout(offset = 192) mat4 BiasMatrix;
  layout(offset = 256) vec4 LightDir;
  layout(offset = 272) vec4 CameraPos;
  layout(offset = 288) vec4 pcfOffsets[12];
};
