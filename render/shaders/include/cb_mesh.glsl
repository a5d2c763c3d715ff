// Plain mesh constants.
layout(std140, binding = 0) uniform cbMesh {  // 96 bytes
  layout(offset = 0) mat4 mWorldViewProjection;
  layout(offset = 64) vec4 meshColour;
  layout(offset = 80) vec4 meshLightDir;
};
