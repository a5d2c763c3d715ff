#version 450
// Scrap character: lit mesh, shadow through the light matrices.
#include "common.glsl"
#include "cb_scrap.glsl"
#define OBJ_WORLD World
#define OBJ_WVP WorldViewProjection
#define OBJ_SHADOW_COORD(p) LightClipToTexture((p) * World * LightViewProjection)
#include "object_vs.glsl"
