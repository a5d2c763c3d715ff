#version 450
// Sky objects: lit and shadowed, sparkling, brushed by the wind, a soft sky-blue rim; the
// character keeps its own colours.
#include "common.glsl"
#include "cb_sky_object.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2DShadow g_ShadowMap;
layout(binding = 3) uniform sampler2D g_SparkleTexture;
layout(binding = 4) uniform sampler2D g_WindNoiseTexture;
#include "object_in.glsl"

void Airy(inout vec4 c, vec3 n) {
  vec3 view = SafeNormalize(ccamerapos.xyz - v_worldPos);
  float rim = pow(1.0 - max(dot(n, view), 0.0), 3.0);
  float wind = textureSize(g_WindNoiseTexture, 0).x > 1 ? texture(g_WindNoiseTexture, v_worldPos.xz * 0.01 + cTime * 0.02).r
                                                        : Noise2(v_worldPos.xz * 0.05 + cTime * 0.3);
  // Glints in half-unit cells of the whole volume, so the sides of a block glint in dots too. Each
  // cell keeps its own beat of 6 time units: a glint flares up and fades over a beat, and which
  // cells glint is drawn anew per beat, so no frame shows a new set.
  vec3 cell = floor(v_worldPos * 2.0);
  vec2 key = cell.xz + cell.y * vec2(17.0, 31.0);
  float beat = cTime / 6.0 + Hash12(key + 0.37);
  float flare = sin(3.14159265 * fract(beat));
  float sparkle = step(0.992, Hash12(key + floor(beat))) * flare * texture(g_SparkleTexture, v_uv).r;
  vec3 sky = vec3(0.55, 0.75, 1.0);
  float own = cIsCharacter > 0.5 ? 0.3 : 1.0;
  // The blocks of the upper layers float and are not walked on: pale stone without the floor's
  // glass and gold, misting into the sky towards their foot.
  vec3 origin = (vec4(0.0, 0.0, 0.0, 1.0) * cworld).xyz;
  if (cIsCharacter < 0.5 && origin.y > 30.0) {
    c.rgb = mix(c.rgb, vec3(0.8, 0.82, 0.88) * (0.5 + 0.55 * Luminance(c.rgb)), 0.85);
    float foot = clamp((origin.y + 6.0 - v_worldPos.y) / 12.0, 0.0, 1.0);
    c.rgb = mix(c.rgb, vec3(0.82, 0.9, 1.0), foot * foot * 0.5);
  }
  c.rgb = mix(c.rgb, c.rgb * (0.9 + 0.2 * wind), own) + sky * rim * 0.35 * own + vec3(sparkle) * own;
}
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF cpcfOffsets
#define OBJ_LIGHTDIR clightdir
#define OBJ_ALPHA cAlpha
#define OBJ_FINISH(c, n) Airy(c, n)
#include "object_fs.glsl"
