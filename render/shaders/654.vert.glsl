#version 450
// Crystal character: lit mesh.
#include "common.glsl"
#include "cb_crystal.glsl"
#define OBJ_WORLD World
#define OBJ_WVP WorldViewProjection
#define OBJ_SHADOW_COORD(p) ((p) * LightViewProjection)
#include "object_vs.glsl"
