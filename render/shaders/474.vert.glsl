#version 450
// Ruins character: lit mesh.
#include "common.glsl"
#include "cb_ruins.glsl"
#define OBJ_WORLD World
#define OBJ_WVP WorldViewProjection
#define OBJ_SHADOW_COORD(p) ((p) * LightViewProjection)
#include "object_vs.glsl"
