#version 450
// Brick Street character: lit and shadowed, a cool rim from the wet street.
#include "common.glsl"
#include "cb_brick_character.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2DShadow g_ShadowMap;
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA 1.0
#define OBJ_FINISH(c, n) c.rgb += vec3(0.1, 0.14, 0.18) * pow(1.0 - max(dot(n, SafeNormalize(CameraPos.xyz - v_worldPos)), 0.0), 3.0)
#include "object_fs.glsl"
