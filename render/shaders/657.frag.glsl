#version 450
// Bloom: the bright parts.
#include "common.glsl"
#include "cb_crystal_bloom.glsl"
layout(binding = 0) uniform sampler2D g_SceneTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  float threshold = BloomThreshold == 0.0 ? 0.85 : BloomThreshold;
  vec3 c = texture(g_SceneTexture, v_uv).rgb;
  o_colour = vec4(c * smoothstep(threshold, threshold + 0.3, Luminance(c)), 1.0);
}
