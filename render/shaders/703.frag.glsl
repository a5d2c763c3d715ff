#version 450
// Kelp: the strand picture (or a green blade), lit softly; faded by Alpha where it stands in the
// player's way.
#pragma sampler(g_KelpTexture, 2)
#include "common.glsl"
#include "cb_underwater.glsl"
layout(binding = 0) uniform sampler2D g_KelpTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec3 v_worldPos;
layout(location = 0) out vec4 o_colour;

void main() {
  vec4 c = texture(g_KelpTexture, v_uv);
  if (textureSize(g_KelpTexture, 0).x <= 1) c = vec4(0.1, 0.45, 0.2, 1.0 - smoothstep(0.3, 0.5, abs(v_uv.x - 0.5)));
  if (c.a < 0.05) discard;
  float light = 0.6 + 0.4 * clamp(SafeNormalize(LightDir.xyz).y, 0.0, 1.0);
  o_colour = vec4(c.rgb * light * vec3(0.8, 1.0, 0.95), c.a * Alpha);
}
