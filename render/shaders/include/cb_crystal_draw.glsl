// Crystal Palace: bloom, light shafts, caustics and particles.
layout(std140, binding = 0) uniform DrawConstants {  // 144 bytes
  layout(offset = 0) mat4 View;
  layout(offset = 64) mat4 Projection;
  layout(offset = 128) vec3 CameraPos;
  layout(offset = 140) float Time;
};
