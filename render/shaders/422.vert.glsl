#version 450
// Brick Street character: shadow through the light matrices and the bias matrix.
#include "common.glsl"
#include "cb_brick_character.glsl"
#define OBJ_WORLD World
#define OBJ_WVP (World * WorldViewProjection)
#define OBJ_SHADOW_COORD(p) ((p) * World * LightViewProjection * BiasMatrix)
#include "object_vs.glsl"
