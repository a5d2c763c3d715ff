#version 450
// Accumulation: the picture weighted for blending over earlier frames.
layout(std140, binding = 0) uniform CBufferAccumulation { vec4 accumulationWeight; };  // 16 bytes: x weight
layout(binding = 0) uniform sampler2D g_SceneTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  float w = accumulationWeight.x == 0.0 ? 1.0 : accumulationWeight.x;
  o_colour = vec4(texture(g_SceneTexture, v_uv).rgb, w);
}
