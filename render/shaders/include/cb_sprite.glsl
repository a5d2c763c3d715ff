// Sprites constants.
layout(std140, binding = 0) uniform cbSprite {  // 112 bytes
  layout(offset = 0) mat4 spriteTransform;
  layout(offset = 64) vec4 spriteColour;
  layout(offset = 80) vec4 spriteTexRect;   // u, v offset and scale; all 0 means the whole picture
  layout(offset = 96) vec4 spriteOptions;   // x: 1 samples the picture
};
