#version 450
// Brick objects: vertex handed to the hull program.
#include "cb_brick.glsl"
#define OBJ_WVP WorldViewProjection
#include "tess_vs.glsl"
