// Bloom: Gaussian blur of one level along BLUR_AXIS (vec2).
#include "cb_crystal_bloom.glsl"
layout(binding = 0) uniform sampler2D g_SourceTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec2 texel = TexelSize == vec2(0.0) ? 1.0 / vec2(textureSize(g_SourceTexture, 0)) : TexelSize;
  const float w[5] = float[5](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
  vec3 sum = texture(g_SourceTexture, v_uv).rgb * w[0];
  for (int i = 1; i < 5; ++i) {
    vec2 o = BLUR_AXIS * texel * float(i) * 1.5;
    sum += (texture(g_SourceTexture, v_uv + o).rgb + texture(g_SourceTexture, v_uv - o).rgb) * w[i];
  }
  o_colour = vec4(sum, 1.0);
}
