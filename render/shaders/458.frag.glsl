#version 450
// God rays: the bright-part mask blurred along lines towards the light's place on the screen.
#pragma sampler(OcclusionMaskTexture, 8)
#include "cb_scrap_godray.glsl"
layout(binding = 8) uniform sampler2D OcclusionMaskTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  const int kSamples = 32;
  vec2 step = (v_uv - LightScreenPos) * (Density / float(kSamples));
  vec2 uv = v_uv;
  float decay = 1.0, sum = 0.0;
  for (int i = 0; i < kSamples; ++i) {
    uv -= step;
    sum += texture(OcclusionMaskTexture, uv).r * decay * Weight;
    decay *= Decay;
  }
  o_colour = vec4(vec3(1.0, 0.85, 0.6) * sum * Exposure, 1.0);
}
