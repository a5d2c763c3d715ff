#version 450
// Caustics: the animated pattern cast from above, 20 slices of the picture array a time unit,
// read between the two slices around the time.
#include "common.glsl"
#include "cb_crystal_caustics.glsl"
layout(binding = 0) uniform sampler2DArray g_CausticsTexture;
layout(location = 0) in vec3 v_worldPos;
layout(location = 1) in vec3 v_normal;
layout(location = 0) out vec4 o_colour;

void main() {
  int slices = textureSize(g_CausticsTexture, 0).z;
  float pattern;
  if (slices > 0 && textureSize(g_CausticsTexture, 0).x > 1) {
    float frame = CausticsTime * 20.0, first = mod(floor(frame), float(slices));
    vec2 uv = v_worldPos.xz / 60.0;
    pattern = mix(texture(g_CausticsTexture, vec3(uv, first)).r,
                  texture(g_CausticsTexture, vec3(uv, mod(first + 1.0, float(slices)))).r, fract(frame));
  } else {
    vec2 p = v_worldPos.xz * 0.08;
    pattern = pow(abs(sin(p.x + CausticsTime) * sin(p.y * 1.3 - CausticsTime * 0.8)), 3.0);
  }
  float up = clamp(SafeNormalize(v_normal).y, 0.0, 1.0);
  o_colour = vec4(vec3(0.6, 0.85, 1.0) * pattern * CausticsIntensity, pattern * up);
}
