#version 450
// Lit, shadowed mesh of the generic passes; the Dark Zone's flash brightens it.
#include "common.glsl"
#include "cb_shadow.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2DShadow g_ShadowMap;
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF g_OffsetPCF
#define OBJ_LIGHTDIR g_LightDirection
#define OBJ_ALPHA g_Alpha
#define OBJ_BIAS g_ShadowBias
#define OBJ_SHADOW_STRENGTH g_ShadowStrength
#define OBJ_FINISH(c, n) c.rgb += c.rgb * g_LightFlashIntensity
#include "object_fs.glsl"
