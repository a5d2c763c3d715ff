#version 450
// Sky wind pass: the scene with faint streaks of wind drifting across it.
#include "common.glsl"
#include "cb_sky_post.glsl"
layout(binding = 0) uniform sampler2D g_SceneTexture;
layout(binding = 1) uniform sampler2D g_WindNoiseTexture;
layout(binding = 2) uniform sampler2D g_SkyOcclusionTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec2 aspect = vec2(cScreenSize.x / max(cScreenSize.y, 1.0), 1.0);
  vec2 p = v_uv * aspect * vec2(1.5, 14.0) + vec2(cTime * 0.25, 0.0);
  float wind = textureSize(g_WindNoiseTexture, 0).x > 1 ? texture(g_WindNoiseTexture, p * 0.1).r : Noise2(p);
  vec3 scene = texture(g_SceneTexture, v_uv).rgb;
  float streak = smoothstep(0.72, 0.95, wind) * 0.12;
  o_colour = vec4(scene + vec3(streak) + texture(g_SkyOcclusionTexture, v_uv).rgb * 0.2, 1.0);
}
