#version 450
// Scrap objects: rust and noise over the picture, burnt-out patches smouldering at their edges,
// cracks glowing hot where the heat drifts through the heap, torn slices flickering.
#include "common.glsl"
#include "cb_scrap.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2D g_NoiseTexture;
layout(binding = 2) uniform sampler2D g_BurnoutMask;
layout(binding = 3) uniform sampler2D g_EmissiveTexture;
layout(binding = 5) uniform sampler2DShadow g_ShadowMap;
#include "object_in.glsl"
layout(location = 4) in float v_glitch;

// The glowing cracks averaged over the pixel's footprint: thin lines would flicker from pixel to
// pixel when the picture is seen small.
vec3 Cracks(vec2 uv) {
  vec2 dx = dFdx(uv) * 0.375, dy = dFdy(uv) * 0.375;
  return 0.25 * (texture(g_EmissiveTexture, uv + dx + dy).rgb + texture(g_EmissiveTexture, uv + dx - dy).rgb +
                 texture(g_EmissiveTexture, uv - dx + dy).rgb + texture(g_EmissiveTexture, uv - dx - dy).rgb);
}

void Rust(inout vec4 c, vec3 n) {
  float noise = textureSize(g_NoiseTexture, 0).x > 1 ? texture(g_NoiseTexture, v_uv * 2.0).r : Noise2(v_worldPos.xz * 0.3);
  float rust = textureSize(g_BurnoutMask, 0).x > 1 ? texture(g_BurnoutMask, v_uv).r : Noise2(v_worldPos.xy * 0.2);
  c.rgb = mix(c.rgb, c.rgb * vec3(0.7, 0.42, 0.22), rust * 0.45 * BurnoutIntensity);
  c.rgb *= 1.0 - (noise - 0.5) * 0.3 * NoiseIntensity;
  // Burnt-out edges smoulder on the most corroded patches only, pulsing slowly (every 25 time
  // units, two and a half seconds).
  float ember = smoothstep(0.86, 0.9, rust) * (1.0 - smoothstep(0.9, 0.95, rust)) * BurnoutIntensity;
  c.rgb += vec3(1.0, 0.4, 0.08) * ember * (0.25 + 0.2 * sin(Time * 0.25 + v_worldPos.x * 0.1));
  // The cracks glow faintly everywhere and burn white-hot where the heat is (patches a few cells
  // wide drifting slowly over the stage, 0.25 units a time unit).
  vec3 crack = Cracks(v_uv);
  float heat = smoothstep(0.55, 0.8, Noise2(v_worldPos.xz * 0.025 + vec2(Time * 0.005, -Time * 0.004)));
  c.rgb += crack * (0.2 + 1.1 * heat) + vec3(1.0, 0.9, 0.6) * crack.r * crack.r * heat * 0.5;
  // A torn slice flickers cold.
  c.rgb = mix(c.rgb, c.rgb.bgr * vec3(0.6, 1.1, 1.4), abs(v_glitch) * 0.6);
}
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA Alpha
#define OBJ_FINISH(c, n) Rust(c, n)
#include "object_fs.glsl"
