// Sky: objects.
layout(std140, binding = 0) uniform SkyConstantBuffer {  // 576 bytes
  layout(offset = 0) mat4 cworld;
  layout(offset = 64) mat4 wmatrix;
  layout(offset = 128) mat4 lmatrix;
  layout(offset = 192) mat4 cview;
  layout(offset = 256) mat4 cproj;
  layout(offset = 320) vec4 clightdir;
  layout(offset = 336) vec4 ccamerapos;
  layout(offset = 352) vec4 cpcfOffsets[12];
  layout(offset = 544) float cTime;
  layout(offset = 548) float cAlpha;
  layout(offset = 552) vec2 cScreenSize;
  layout(offset = 560) vec3 cCharacterPos;
  layout(offset = 572) float cIsCharacter;
};
