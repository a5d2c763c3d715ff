#version 450
// Sky rings: a glass tube bent into a ring; it refracts the scene behind it in a deeper blue,
// its edges catch the light and a highlight runs along it.
#include "cb_sky_ring.glsl"
layout(binding = 0) uniform sampler2D g_SceneTexture;
layout(binding = 1) uniform sampler2D g_DistortionMap;
layout(binding = 2) uniform sampler2D g_DepthTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_clip;
layout(location = 0) out vec4 o_colour;

void main() {
  vec2 d = v_uv - 0.5;
  float r = length(d) * 2.0;
  // The mask holds the band in alpha and the band times its glint in colour.
  vec4 mask = textureSize(g_DepthTexture, 0).x > 1 ? texture(g_DepthTexture, v_uv)
                                                   : vec4(smoothstep(0.58, 0.72, r) * (1.0 - smoothstep(0.84, 0.97, r)));
  float band = mask.a, glint = mask.r / max(mask.a, 1e-3);
  // Across the tube from its inner (-1) to its outer (1) edge; a round profile gives the normal.
  float t = clamp((r - 0.775) / 0.2, -1.0, 1.0);
  vec3 n = vec3(d / max(length(d), 1e-4) * t, sqrt(1.0 - t * t));
  vec2 wobble = texture(g_DistortionMap, v_uv * 0.5 + cTime * 0.05).rg - 0.5;
  vec2 screen = v_clip.xy / v_clip.w * vec2(0.5, -0.5) + 0.5;
  vec3 behind = texture(g_SceneTexture, screen + (n.xy * 0.05 + wobble * 0.03) * band).rgb;
  float rim = pow(1.0 - n.z, 2.0);
  float shine = pow(max(dot(n, normalize(vec3(-0.45, 0.55, 0.7))), 0.0), 20.0);
  vec3 glass = behind * 0.5 + vec3(0.2, 0.45, 0.9) * 0.4 + vec3(0.85, 0.93, 1.0) * rim * 0.9;
  glass += vec3(shine * glint);
  o_colour = vec4(glass, band * 0.95);
}
