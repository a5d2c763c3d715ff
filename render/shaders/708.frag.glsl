#version 450
// Underwater post effect: far things blur between DofStart and DofEnd and fade a little toward the
// water's colour, keeping their own hue; the picture sways when yure is 1.
#pragma sampler(g_SceneTexture, 2)
#pragma sampler(g_DepthTexture, 2)
#include "common.glsl"
#include "cb_underwater_post.glsl"
layout(binding = 0) uniform sampler2D g_SceneTexture;
layout(binding = 1) uniform sampler2D g_DepthTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec2 uv = v_uv;
  if (yure == 1u) uv += vec2(sin(uv.y * 12.0 + PostEffectTime * 0.3), cos(uv.x * 10.0 + PostEffectTime * 0.24)) * 0.004;
  float d = texture(g_DepthTexture, uv).r;
  // Depth back to view distance: d = a + b / z (Projection[c][r] is row r, column c of the matrix).
  float a = Projection[2][2], b = Projection[2][3];
  float viewZ = b / min(d - a, -1e-6);
  float blur = smoothstep(DofStart, DofEnd, viewZ);
  vec2 texel = 1.0 / vec2(textureSize(g_SceneTexture, 0));
  vec3 sum = vec3(0.0);
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) sum += texture(g_SceneTexture, uv + vec2(x, y) * texel * blur * 1.5).rgb;
  vec3 c = mix(texture(g_SceneTexture, uv).rgb, sum / 9.0, blur);
  o_colour = vec4(Haze(c, vec3(0.05, 0.2, 0.3), blur * 0.25), 1.0);
}
