#version 450
// Bloom: scene, glow and caustics together, the highlights rolled off softly instead of clipped.
layout(binding = 0) uniform sampler2D g_SceneTexture;
layout(binding = 1) uniform sampler2D g_BloomTexture;
layout(binding = 2) uniform sampler2D g_CausticsTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

// Up to the knee as it is, above it towards `top`.
vec3 Shoulder(vec3 c) {
  const float knee = 0.7, top = 0.97;
  vec3 over = max(c - knee, 0.0);
  return min(c, vec3(knee)) + (top - knee) * (1.0 - exp(-over / (top - knee)));
}

void main() {
  vec3 c = texture(g_SceneTexture, v_uv).rgb + texture(g_BloomTexture, v_uv).rgb * 0.25;
  vec4 caustics = texture(g_CausticsTexture, v_uv);
  o_colour = vec4(Shoulder(c + caustics.rgb * caustics.a * 0.4), 1.0);
}
