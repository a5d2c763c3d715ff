// Abandoned Houses: the puddle sheet.
layout(std140, binding = 0) uniform CBufferPuddle {  // 624 bytes
  layout(offset = 0) mat4 World;
  layout(offset = 64) mat4 View;
  layout(offset = 128) mat4 Projection;
  layout(offset = 192) mat4 WorldViewProjection;
  layout(offset = 256) mat4 ReflectionView;
  layout(offset = 320) vec4 LightDir;
  layout(offset = 336) vec4 CameraPos;
  layout(offset = 352) float Time;
  layout(offset = 356) float WaterLevel;
  layout(offset = 360) int RippleCount;
  layout(offset = 368) vec4 RippleData[16];
};
