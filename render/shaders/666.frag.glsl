#version 450
// Light shafts: the mask blurred towards the sun's place on the screen.
#include "cb_crystal_shafts.glsl"
layout(binding = 0) uniform sampler2D g_ShaftMask;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  const int kSamples = 24;
  vec2 step = (v_uv - LightPosScreen.xy) * (LightShaftDensity / float(kSamples));
  vec2 uv = v_uv;
  float decay = 1.0, sum = 0.0;
  for (int i = 0; i < kSamples; ++i) {
    uv -= step;
    sum += texture(g_ShaftMask, uv).r * decay * LightShaftWeight;
    decay *= LightShaftDecay;
  }
  // Normalised by the sample count so a wide bright area glows rather than burns out.
  o_colour = vec4(vec3(1.0, 0.95, 0.85) * sum * (0.8 / float(kSamples)), 1.0);
}
