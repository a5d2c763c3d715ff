// Pixel program of a lit, textured, shadowed mesh. Define before including:
//   OBJ_BASE        sampler2D of the base colour
//   OBJ_SHADOWMAP   sampler2DShadow of the shadow map
//   OBJ_PCF         vec4[12] filter offsets
//   OBJ_LIGHTDIR    vec4, towards the light
//   OBJ_ALPHA       float opacity
// Optional: OBJ_BIAS (float), OBJ_SHADOW_STRENGTH (float, 0..1), OBJ_NORMAL(n) a statement that
// changes the normal n (vec3) before the lighting, OBJ_FINISH(c, n) a statement that changes the
// lit colour c (vec4) with the normal n and the inputs of object_in.glsl in scope.
#ifndef OBJ_BIAS
#define OBJ_BIAS 0.0015
#endif
#ifndef OBJ_SHADOW_STRENGTH
#define OBJ_SHADOW_STRENGTH 1.0
#endif
#include "object_in.glsl"

void main() {
  vec4 base = texture(OBJ_BASE, v_uv);
  vec3 n = SafeNormalize(v_normal);
#ifdef OBJ_NORMAL
  OBJ_NORMAL(n);
#endif
  float shadow = mix(1.0, ShadowPCF(OBJ_SHADOWMAP, v_shadow, OBJ_PCF, OBJ_BIAS), OBJ_SHADOW_STRENGTH);
  vec4 c = vec4(Shade(base.rgb, n, SafeNormalize(OBJ_LIGHTDIR.xyz), shadow), base.a * OBJ_ALPHA);
#ifdef OBJ_FINISH
  OBJ_FINISH(c, n);
#endif
  o_colour = c;
}
