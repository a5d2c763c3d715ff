#version 450
// Edge glow: warm light along the depth edges of the scene, stronger near the viewer.
#include "cb_scrap_edge.glsl"
layout(binding = 0) uniform sampler2D SceneDepthTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

float ViewDepth(vec2 uv) {
  float d = texture(SceneDepthTexture, uv).r;
  vec4 p = vec4(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0, d, 1.0) * ProjectionInv;
  return p.z / max(abs(p.w), 1e-6);
}

void main() {
  vec2 t = TexelSize == vec2(0.0) ? 1.0 / vec2(textureSize(SceneDepthTexture, 0)) : TexelSize;
  float c = ViewDepth(v_uv);
  float edge = abs(ViewDepth(v_uv + vec2(t.x, 0.0)) - c) + abs(ViewDepth(v_uv - vec2(t.x, 0.0)) - c) +
               abs(ViewDepth(v_uv + vec2(0.0, t.y)) - c) + abs(ViewDepth(v_uv - vec2(0.0, t.y)) - c);
  float glow = edge > EdgeThreshold * max(c, 1.0) ? GlowIntensity * exp(-c / max(GlowFalloff, 1.0)) : 0.0;
  o_colour = vec4(vec3(1.0, 0.5, 0.15) * (glow + ConstantGlow * 0.02), 1.0);
}
