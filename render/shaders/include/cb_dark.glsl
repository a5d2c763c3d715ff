// Dark Zone: objects lit by the orbs.
layout(std140, binding = 0) uniform CBufferForDark {  // 5760 bytes in a 5776-byte buffer
  layout(offset = 0) mat4 World;
  layout(offset = 64) mat4 View;
  layout(offset = 128) mat4 Projection;
  layout(offset = 192) mat4 LightView;
  layout(offset = 256) mat4 LightProj;
  layout(offset = 320) mat4 Bias;
  layout(offset = 384) vec4 LightDir;
  layout(offset = 400) vec4 CameraPos;
  layout(offset = 416) vec4 pcfOffsets[12];
  layout(offset = 608) float Time;
  layout(offset = 612) float Alpha;
  layout(offset = 616) int ActiveDarkOrbs;
  layout(offset = 624) vec4 BlurDirection;
  layout(offset = 640) vec4 DarkOrbPositions[160];
  layout(offset = 3200) vec4 DarkOrbColors[160];
};
