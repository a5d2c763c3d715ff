#version 450
// Snowy character: transformed by the character constants, shadow from the surface layout.
#include "common.glsl"
#include "cb_snow.glsl"
#define OBJ_WORLD World
#define OBJ_WVP CharWorldViewProjection
#define OBJ_SHADOW_COORD(p) LightClipToTexture((p) * LightViewProjection)
#include "object_vs.glsl"
