#version 450
// Crystal objects: vertex handed to the hull program.
#include "cb_crystal.glsl"
#define OBJ_WVP WorldViewProjection
#include "tess_vs.glsl"
