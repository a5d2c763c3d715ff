// Pixel program of crystal objects (and, with CRYSTAL_CHARACTER, of characters among them).
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2D g_NormalMap;
layout(binding = 2) uniform sampler2D g_SpecularMap;
layout(binding = 3) uniform sampler2D g_ReflectionMap;
layout(binding = 4) uniform sampler2D g_RefractionMap;
layout(binding = 5) uniform sampler2DShadow g_ShadowMap;
layout(binding = 6) uniform sampler2D g_NoiseTexture;
#include "object_in.glsl"

void Crystal(inout vec4 c, vec3 n) {
  vec3 view = SafeNormalize(CameraPos.xyz - v_worldPos);
  vec3 orbs = vec3(0.0);
  for (int i = 0; i < min(ActiveLightOrbs, 16); ++i) {
    vec3 d = LightOrbPositions[i].xyz - v_worldPos;
    orbs += LightOrbColors[i].rgb * LightOrbColors[i].a * OrbFalloff(length(d), LightOrbPositions[i].w) *
            max(dot(n, SafeNormalize(d)), 0.0);
  }
#ifdef CRYSTAL_CHARACTER
  c.rgb += c.rgb * orbs * 0.5;
#else
  // Without a scene copy or reflection picture bound the crystal shows its own colour and a pale sky.
  vec2 size = vec2(textureSize(g_RefractionMap, 0));
  vec2 screen = gl_FragCoord.xy / max(size, vec2(1.0));
  vec2 bend = n.xz * 0.03 * RefractionStrength;
  vec3 refracted = c.rgb * 0.8;
  if (size.x > 1.0)
    refracted = vec3(texture(g_RefractionMap, screen + bend * (1.0 + ChromaticAberrationStrength)).r,
                     texture(g_RefractionMap, screen + bend).g,
                     texture(g_RefractionMap, screen + bend * (1.0 - ChromaticAberrationStrength)).b);
  vec3 reflected = vec3(0.55, 0.7, 0.95) * 0.7;
  if (textureSize(g_ReflectionMap, 0).x > 1) reflected = texture(g_ReflectionMap, screen - bend).rgb;
  float fresnel = pow(1.0 - max(dot(n, view), 0.0), max(FresnelPower, 1.0));
  vec3 inner = mix(refracted, c.rgb, InternalDiffusionStrength * 0.5);
  c.rgb = mix(inner, reflected, clamp(fresnel, 0.0, 1.0)) + orbs * 0.15 + EmissiveColor.rgb * EmissiveIntensity;
  vec3 h = SafeNormalize(SafeNormalize(LightDir.xyz) + view);
  c.rgb += pow(max(dot(n, h), 0.0), 64.0) * 0.6;
#endif
}
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA Alpha
#define OBJ_FINISH(c, n) Crystal(c, n)
#include "object_fs.glsl"
