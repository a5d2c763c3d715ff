// Pixel program of underwater objects (with UNDERWATER_CAUSTICS) and characters: lit and
// shadowed, roughened by the detail normal map, with the reflection picture at grazing angles and
// the water's tint with distance (a haze that keeps the colours' hue, so goal rings read far off).
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2D g_NormalMap;
layout(binding = 2) uniform sampler2DShadow g_ShadowMap;
layout(binding = 3) uniform sampler2D g_ReflectionMap;
layout(binding = 5) uniform sampler2DArray g_CausticsTexture;
#include "object_in.glsl"

void Water(inout vec4 c, vec3 n) {
#ifdef UNDERWATER_CAUSTICS
  int slices = textureSize(g_CausticsTexture, 0).z;
  float pattern;
  if (slices > 0 && textureSize(g_CausticsTexture, 0).x > 1) {
    vec2 uv = v_worldPos.xz / 60.0;
    // Between the two frames by the clock when no blend factor is given.
    float blend = CausticsBlendFactor > 0.0 ? CausticsBlendFactor : fract(Time * 20.0);
    pattern = mix(texture(g_CausticsTexture, vec3(uv, float(CausticsFrame1 % uint(slices)))).r,
                  texture(g_CausticsTexture, vec3(uv, float(CausticsFrame2 % uint(slices)))).r, blend);
  } else {
    vec2 p = v_worldPos.xz * 0.08;
    pattern = pow(abs(sin(p.x + Time) * sin(p.y * 1.3 - Time * 0.8)), 3.0);
  }
  c.rgb += vec3(0.5, 0.8, 0.9) * pattern * clamp(n.y, 0.0, 1.0) * 0.45;
#endif
  if (textureSize(g_NormalMap, 0).x > 1) {
    // The detail normal map roughens the lit surfaces a little.
    vec3 d = SafeNormalize(texture(g_NormalMap, v_uv * 3.0).xyz * 2.0 - 1.0);
    c.rgb *= 0.8 + 0.25 * clamp(dot(d, vec3(0.35, 0.35, 0.87)), 0.0, 1.0);
  }
  // The reflection picture, mirrored from the eye, on the faces turned away from it; a picture
  // never drawn (alpha 0) adds nothing.
  vec2 size = vec2(textureSize(g_ReflectionMap, 0));
  if (size.x > 1.0) {
    vec2 screen = gl_FragCoord.xy / size;
    vec4 mirror = texture(g_ReflectionMap, vec2(screen.x, 1.0 - screen.y));
    vec3 view = SafeNormalize(CameraPos.xyz - v_worldPos);
    float fresnel = 0.1 + 0.9 * pow(1.0 - max(dot(n, view), 0.0), 3.0);
    c.rgb = mix(c.rgb, mirror.rgb * vec3(0.6, 0.85, 0.95), fresnel * mirror.a * 0.45);
  }
  float far = clamp(length(CameraPos.xyz - v_worldPos) / 500.0, 0.0, 1.0);
  c.rgb = Haze(c.rgb * vec3(0.85, 0.96, 1.0), vec3(0.05, 0.22, 0.32), far * 0.3);
}
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA Alpha
#define OBJ_FINISH(c, n) Water(c, n)
#include "object_fs.glsl"
