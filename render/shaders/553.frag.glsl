#version 450
// Sky wind pass: the scene with streaks of wind drifting across it, lit a little warmer on the
// side the light comes from.
#include "common.glsl"
#include "cb_sky_post.glsl"
layout(binding = 0) uniform sampler2D g_SceneTexture;
layout(binding = 1) uniform sampler2D g_WindNoiseTexture;
layout(binding = 2) uniform sampler2D g_SkyOcclusionTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec2 aspect = vec2(cScreenSize.x / max(cScreenSize.y, 1.0), 1.0);
  // The noise picture is streaky along u already: carried along by the wind, it drifts across.
  vec2 p = v_uv * aspect * vec2(0.5, 0.6) + vec2(cTime * 0.03, cTime * 0.002);
  float wind = textureSize(g_WindNoiseTexture, 0).x > 1 ? texture(g_WindNoiseTexture, p).r
                                                        : Noise2(p * vec2(4.0, 32.0));
  float gust = 0.65 + 0.35 * sin(cTime * 0.4 + v_uv.y * 6.0);
  float streak = smoothstep(0.45, 0.75, wind) * 0.22 * gust;
  vec3 tint = mix(vec3(0.9, 0.95, 1.0), vec3(1.0, 0.95, 0.85), clamp(clightdir.x * 0.2 + 0.5, 0.0, 1.0) * v_uv.x);
  vec3 scene = texture(g_SceneTexture, v_uv).rgb;
  o_colour = vec4(scene + tint * streak + texture(g_SkyOcclusionTexture, v_uv).rgb * 0.2, 1.0);
}
