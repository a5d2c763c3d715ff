#version 450
// Bloom: scene, glow and caustics together.
layout(binding = 0) uniform sampler2D g_SceneTexture;
layout(binding = 1) uniform sampler2D g_BloomTexture;
layout(binding = 2) uniform sampler2D g_CausticsTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec3 c = texture(g_SceneTexture, v_uv).rgb + texture(g_BloomTexture, v_uv).rgb * 0.35;
  vec4 caustics = texture(g_CausticsTexture, v_uv);
  o_colour = vec4(c + caustics.rgb * caustics.a * 0.4, 1.0);
}
