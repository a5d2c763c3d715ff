#version 450
// Motion blur: the scene sampled along each pixel's velocity.
layout(std140, binding = 0) uniform CBufferMotionBlur { vec4 blurParams; };  // 16 bytes: x strength
layout(binding = 0) uniform sampler2D g_SceneTexture;
layout(binding = 1) uniform sampler2D g_VelocityTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec2 velocity = textureSize(g_VelocityTexture, 0).x > 1 ? (texture(g_VelocityTexture, v_uv).rg - 0.5) * 4.0 : vec2(0.0);
  velocity *= (blurParams.x == 0.0 ? 0.5 : blurParams.x) * vec2(0.5, -0.5);
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 8; ++i) sum += texture(g_SceneTexture, v_uv - velocity * (float(i) / 7.0));
  o_colour = sum / 8.0;
}
