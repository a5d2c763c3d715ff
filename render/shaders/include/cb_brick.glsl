// Brick Street: objects, water surface, waterfalls and droplets share this layout.
layout(std140, binding = 0) uniform CBufferBrick {  // 720 bytes
  layout(offset = 0) mat4 World;
  layout(offset = 64) mat4 View;
  layout(offset = 128) mat4 Projection;
  layout(offset = 192) mat4 WorldViewProjection;
  layout(offset = 256) mat4 LightViewProjection;
  layout(offset = 320) mat4 ReflectionView;
  layout(offset = 384) vec4 LightDir;
  layout(offset = 400) vec4 CameraPos;
  layout(offset = 416) float Time;
  layout(offset = 420) float WaterLevel;
  layout(offset = 424) float TessellationFactor;
  layout(offset = 428) float MossAmount;
  layout(offset = 432) float Wetness;
  layout(offset = 436) float Alpha;
  layout(offset = 440) float DisplacementScale;
  layout(offset = 448) vec4 pcfOffsets[12];
};
