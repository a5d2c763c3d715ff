#version 450
// Snow-covered objects: vertex handed to the hull program.
#include "cb_snow.glsl"
#define OBJ_WVP WorldViewProjection
#include "tess_vs.glsl"
