// Sky: the full-screen wind pass.
layout(std140, binding = 0) uniform PostEffectConstants {  // 32 bytes
  layout(offset = 0) vec4 clightdir;
  layout(offset = 16) float cTime;
  layout(offset = 24) vec2 cScreenSize;
};
