#version 450
// God rays: the bright-part mask gathered along the line from each pixel to the light's place on
// the screen, each step weighted by Weight and faded by Decay, so every bright part sends a ray
// outwards from the light. Density 0.5 gathers the whole way to the light (Density x 2 of it).
// The steps start at a per-pixel offset (no bands), and the sum passes a soft shoulder so that
// large bright areas do not burn out.
#pragma sampler(OcclusionMaskTexture, 8)
#include "common.glsl"
#include "cb_scrap_godray.glsl"
layout(binding = 8) uniform sampler2D OcclusionMaskTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  const int kSamples = 48;
  vec2 step = (v_uv - LightScreenPos) * (2.0 * Density / float(kSamples));
  vec2 uv = v_uv - step * Hash12(gl_FragCoord.xy);
  float decay = 1.0, sum = 0.0;
  for (int i = 0; i < kSamples; ++i) {
    sum += texture(OcclusionMaskTexture, uv).r * decay * Weight;
    decay *= Decay;
    uv -= step;
  }
  o_colour = vec4(vec3(1.0, 0.8, 0.55) * (1.0 - exp(-sum * Exposure)), 1.0);
}
