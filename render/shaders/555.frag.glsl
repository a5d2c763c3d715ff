#version 450
// Sky rings: a glassy ring that bends the scene behind it.
#include "cb_sky_ring.glsl"
layout(binding = 0) uniform sampler2D g_SceneTexture;
layout(binding = 1) uniform sampler2D g_DistortionMap;
layout(binding = 2) uniform sampler2D g_DepthTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_clip;
layout(location = 0) out vec4 o_colour;

void main() {
  float r = length(v_uv - 0.5) * 2.0;
  float ring = textureSize(g_DepthTexture, 0).x > 1 ? texture(g_DepthTexture, v_uv).r
                                                    : smoothstep(0.55, 0.7, r) * (1.0 - smoothstep(0.85, 1.0, r));
  vec2 bend = (texture(g_DistortionMap, v_uv + cTime * 0.05).rg - 0.5) * 0.04 + (v_uv - 0.5) * 0.03;
  vec2 screen = v_clip.xy / v_clip.w * vec2(0.5, -0.5) + 0.5;
  vec3 behind = texture(g_SceneTexture, screen + bend * ring).rgb;
  o_colour = vec4(behind + vec3(0.35, 0.5, 0.7) * ring * 0.4, ring * 0.85);
}
