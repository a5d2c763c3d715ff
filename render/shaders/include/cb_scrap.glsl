// Scrap: objects and characters (the characters read up to pcfOffsets).
layout(std140, binding = 0) uniform CBufferScrapObject {  // 448 bytes in a 704-byte buffer
  layout(offset = 0) mat4 World;
  layout(offset = 64) mat4 WorldViewProjection;
  layout(offset = 128) mat4 LightViewProjection;
  layout(offset = 192) vec4 LightDir;
  layout(offset = 208) vec4 CameraPos;
  layout(offset = 224) vec4 pcfOffsets[12];
  layout(offset = 416) float Time;
  layout(offset = 420) float GlitchIntensity;
  layout(offset = 424) float NoiseIntensity;
  layout(offset = 428) float BurnoutIntensity;
  layout(offset = 432) float Alpha;
};
