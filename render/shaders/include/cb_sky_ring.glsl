// Sky: rings (invViewProj arrives untransposed: use it as invViewProj * v).
layout(std140, binding = 0) uniform SkyRingConstantBuffer {  // 352 bytes
  layout(offset = 0) mat4 wmatrix;
  layout(offset = 64) mat4 cworld;
  layout(offset = 128) mat4 invViewProj;
  layout(offset = 192) mat4 cview;
  layout(offset = 256) mat4 cproj;
  layout(offset = 320) vec4 ccamerapos;
  layout(offset = 336) float cTime;
};
