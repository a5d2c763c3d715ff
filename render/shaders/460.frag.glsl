#version 450
// Bright-part mask: how much of the scene under each mask texel is brighter than the threshold.
// Four filtered taps cover the 4 x 4 scene pixels of the quarter-size texel, so thin glowing
// cracks and small sparks count with their share instead of being missed.
#pragma sampler(SceneTexture, 8)
#include "common.glsl"
#include "cb_scrap_settings.glsl"
layout(binding = 7) uniform sampler2D SceneTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

float Bright(vec2 uv) {
  float l = Luminance(texture(SceneTexture, uv).rgb);
  return max(l - BrightnessThreshold, 0.0) / max(1.0 - BrightnessThreshold, 1e-3);
}

void main() {
  vec2 texel = 1.0 / vec2(max(textureSize(SceneTexture, 0), ivec2(1)));
  float m = Bright(v_uv + texel * vec2(-1.0, -1.0)) + Bright(v_uv + texel * vec2(1.0, -1.0)) +
            Bright(v_uv + texel * vec2(-1.0, 1.0)) + Bright(v_uv + texel * vec2(1.0, 1.0));
  o_colour = vec4(vec3(m * 0.25), 1.0);
}
