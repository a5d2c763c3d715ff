#version 450
// Plain mesh: picture times colour, lit from meshLightDir when it is set.
#include "common.glsl"
#include "cb_mesh.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(location = 0) in vec3 v_normal;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec4 c = texture(g_BaseTexture, v_uv) * (meshColour == vec4(0.0) ? vec4(1.0) : meshColour);
  if (meshLightDir.xyz != vec3(0.0)) c.rgb = Shade(c.rgb, SafeNormalize(v_normal), SafeNormalize(meshLightDir.xyz), 1.0);
  o_colour = c;
}
