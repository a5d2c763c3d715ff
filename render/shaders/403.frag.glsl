#version 450
// Snow-covered objects: lit and shadowed, white where the snow lies, sky reflected on it, the
// player's prints pressed into it.
#include "common.glsl"
#include "cb_snow.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2D g_FootprintMap;
layout(binding = 2) uniform sampler2D g_HeightMap;
// Slot 4 holds the stage's normals seen from above: the snow simulation (412) reads them, this
// program reads the height map it makes.
layout(binding = 5) uniform sampler2DShadow g_ShadowMap;
layout(binding = 6) uniform samplerCube g_CubeMap;

#include "object_in.glsl"

// The deepest print the simulation stamps (world units).
const float kDeepestPrint = 0.4;

// Light on the hollow of a print relative to the flat snow around it: its walls face the light
// or turn away from it (slopes drawn steeper than they are, so a shallow print still reads).
float PrintRelief(vec2 uv) {
  vec2 texel = 1.0 / max(vec2(textureSize(g_FootprintMap, 0)), vec2(1.0));
  vec2 slope = vec2(texture(g_FootprintMap, uv + vec2(texel.x, 0.0)).r - texture(g_FootprintMap, uv - vec2(texel.x, 0.0)).r,
                    texture(g_FootprintMap, uv + vec2(0.0, texel.y)).r - texture(g_FootprintMap, uv - vec2(0.0, texel.y)).r);
  slope *= 0.5 / max(texel * StageSize, vec2(1e-3)) * 4.0;
  vec3 toLight = SafeNormalize(LightDir.xyz);
  float level = max(toLight.y, 0.2);
  return clamp(dot(SafeNormalize(vec3(slope.x, 1.0, slope.y)), toLight) / level, 0.4, 1.3);
}

void Snow(inout vec4 c, vec3 n) {
  vec2 uv = SnowMapCoord(v_worldPos);
  float height = texture(g_HeightMap, uv).r;
  float print = texture(g_FootprintMap, uv).r;
  float cover = clamp(n.y * 1.4 - 0.3, 0.0, 1.0) * clamp(0.6 + height * 0.2, 0.0, 1.0);
  vec3 sky = texture(g_CubeMap, reflect(SafeNormalize(v_worldPos - CameraPos.xyz), n)).rgb;
  vec3 snow = vec3(0.92, 0.95, 1.0) * (0.55 + 0.45 * max(n.y, 0.0)) + sky * 0.1;
  // Snow in a shadow turns blue-grey: the shadow is read back from the lit colour, which is the
  // base colour scaled by the light.
  float base = Luminance(texture(g_BaseTexture, v_uv).rgb);
  float ndl = max(dot(n, SafeNormalize(LightDir.xyz)), 0.05);
  float sun = base > 0.02 ? clamp((Luminance(c.rgb) / base - 0.38) / (0.62 * ndl), 0.0, 1.0) : 1.0;
  snow *= mix(vec3(0.6, 0.68, 0.84), vec3(1.0), sun);
  // A print packs the snow grey-blue in its hollow and, where the snow is thinner than the
  // print, pushes it aside down to the ground.
  float trodden = clamp(print / kDeepestPrint, 0.0, 1.0);
  snow *= mix(vec3(1.0), vec3(0.6, 0.68, 0.82) * PrintRelief(uv), trodden);
  float bare = trodden * clamp(1.0 - SnowDepth(height, 0.0) / kDeepestPrint, 0.0, 1.0);
  // An object that carries no layer (a goal spot) is only dusted.
  if (SnowDisplacementScale <= 0.0) cover *= 0.25;
  c.rgb = mix(c.rgb, snow, cover * (1.0 - 0.8 * bare));
}
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA Alpha
#define OBJ_FINISH(c, n) Snow(c, n)
#include "object_fs.glsl"
