#version 450
// Light shafts: the bright, sky-coloured parts of the scene (red), and the scene's brightness (green).
#include "common.glsl"
layout(binding = 0) uniform sampler2D g_SceneTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec3 c = texture(g_SceneTexture, v_uv).rgb;
  float l = Luminance(c);
  o_colour = vec4(smoothstep(0.8, 1.0, l), clamp(l, 0.0, 1.0), 0.0, 1.0);
}
