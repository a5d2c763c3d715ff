#version 450
// Light shafts: the mask blurred towards the sun's place on the screen, broken into rays. A sun far
// off the screen streaks the light along its direction rather than across the whole picture.
#include "common.glsl"
#include "cb_crystal_shafts.glsl"
layout(binding = 0) uniform sampler2D g_ShaftMask;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  const int kSamples = 24;
  const float kReach = 0.3;
  vec2 toLight = LightPosScreen.xy - v_uv;
  float len = length(toLight);
  // Across the rays: the angle round the sun, as a distance on the screen when it is far.
  float across = atan(toLight.y, toLight.x) * max(len, 1.0);
  float ray = 0.15 + 0.85 * Noise2(vec2(across * 40.0, 0.5));
  if (len > kReach) toLight *= kReach / len;
  vec2 step = toLight * (LightShaftDensity / float(kSamples));
  vec2 uv = v_uv;
  float decay = 1.0, sum = 0.0;
  for (int i = 0; i < kSamples; ++i) {
    uv += step;
    sum += texture(g_ShaftMask, uv).r * decay * LightShaftWeight;
    decay *= LightShaftDecay;
  }
  // Normalised by the sample count; the rays show beside the bright parts, not on them, and they
  // lighten a pixel as far as it is dark (a screen blend), so bright parts do not run to white.
  vec2 here = texture(g_ShaftMask, v_uv).rg;
  o_colour = vec4(vec3(1.0, 0.95, 0.85) * sum * ray * (2.4 / float(kSamples)) * (1.0 - 0.9 * here.x) * (1.0 - here.y), 1.0);
}
