// The shadow and fallback draws' constants (b1 of the vertex and pixel stages).
layout(std140, binding = 1) uniform cbShadowConstants {  // 496 bytes
  layout(offset = 0) mat4 g_mWorldViewProjection;
  layout(offset = 64) mat4 g_mShadowWorldViewProjection;
  layout(offset = 128) mat4 g_mShadowMatrix;
  layout(offset = 192) vec4 g_OffsetPCF[12];
  layout(offset = 384) vec4 g_LightDirection;
  layout(offset = 400) mat4 g_mWorld;
  layout(offset = 464) vec4 g_CameraPosition;
  layout(offset = 480) float g_Alpha;
  layout(offset = 484) float g_ShadowBias;
  layout(offset = 488) float g_ShadowStrength;
  layout(offset = 492) float g_LightFlashIntensity;
};
