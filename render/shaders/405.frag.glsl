#version 450
// Snowy character: lit and shadowed, dusted white on top as the snow settles on it.
#include "common.glsl"
#include "cb_snow.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2D g_NormalTexture;
layout(binding = 2) uniform sampler2D g_SpecularTexture;
layout(binding = 5) uniform sampler2DShadow g_ShadowMap;
layout(binding = 6) uniform samplerCube g_CubeMap;
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA 1.0
#define OBJ_FINISH(c, n) c.rgb = mix(c.rgb, vec3(0.95, 0.97, 1.0), clamp(SnowLevel, 0.0, 1.0) * clamp(n.y, 0.0, 1.0))
#include "object_fs.glsl"
