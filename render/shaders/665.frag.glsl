#version 450
// Light shafts: the bright, sky-coloured parts of the scene.
#include "common.glsl"
layout(binding = 0) uniform sampler2D g_SceneTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec3 c = texture(g_SceneTexture, v_uv).rgb;
  o_colour = vec4(vec3(smoothstep(0.8, 1.0, Luminance(c))), 1.0);
}
