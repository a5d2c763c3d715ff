#version 450
// Bloom: the highlights, what is both bright and brighter than its surroundings; a wide bright
// field (the backdrop's haze) glows only at its rim.
#include "common.glsl"
#include "cb_crystal_bloom.glsl"
layout(binding = 0) uniform sampler2D g_SceneTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  float threshold = BloomThreshold == 0.0 ? 0.85 : BloomThreshold;
  vec3 c = texture(g_SceneTexture, v_uv).rgb;
  // The surroundings: eight taps on a ring about a fiftieth of the screen's height away.
  vec2 reach = vec2(textureSize(g_SceneTexture, 0).y / vec2(textureSize(g_SceneTexture, 0))) * 0.02;
  float around = 0.0;
  for (int i = 0; i < 8; ++i) {
    float a = float(i) * 0.7853982;
    around += Luminance(texture(g_SceneTexture, v_uv + vec2(cos(a), sin(a)) * reach).rgb);
  }
  float l = Luminance(c);
  float standsOut = smoothstep(0.0, 0.3, l - around / 8.0);
  o_colour = vec4(c * smoothstep(threshold, threshold + 0.15, l) * standsOut, 1.0);
}
