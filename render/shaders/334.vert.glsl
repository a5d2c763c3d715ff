#version 450
// Lit, shadowed mesh of the generic passes.
#include "common.glsl"
#include "cb_shadow.glsl"
#define OBJ_WORLD g_mWorld
#define OBJ_WVP g_mWorldViewProjection
#define OBJ_SHADOW_COORD(p) ((p) * g_mShadowMatrix)
#include "object_vs.glsl"
