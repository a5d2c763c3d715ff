#version 450
// Sky objects: lit mesh.
#include "common.glsl"
#include "cb_sky_object.glsl"
#define OBJ_WORLD cworld
#define OBJ_WVP wmatrix
#define OBJ_SHADOW_COORD(p) ((p) * lmatrix)
#include "object_vs.glsl"
