// Sky: particles simulated on the graphics card.
layout(std140, binding = 0) uniform SkyParticleCBuffer {  // 48 bytes
  layout(offset = 0) float DeltaTime;
  layout(offset = 4) float ElapsedTime;
  layout(offset = 16) vec4 BoundingBoxMin;
  layout(offset = 32) vec4 BoundingBoxMax;
};
