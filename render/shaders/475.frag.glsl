#version 450
// Ruins character: lit and shadowed.
#include "common.glsl"
#include "cb_ruins.glsl"
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2D g_NormalMap;
layout(binding = 3) uniform sampler2D g_SpecularMap;
layout(binding = 4) uniform sampler2DShadow g_ShadowMap;
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA Alpha
#include "object_fs.glsl"
