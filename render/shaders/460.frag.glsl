#version 450
// Bright-part mask: what is brighter than the threshold.
#pragma sampler(SceneTexture, 8)
#include "common.glsl"
#include "cb_scrap_settings.glsl"
layout(binding = 7) uniform sampler2D SceneTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  float l = Luminance(texture(SceneTexture, v_uv).rgb);
  o_colour = vec4(vec3(max(l - BrightnessThreshold, 0.0) / max(1.0 - BrightnessThreshold, 1e-3)), 1.0);
}
