#version 450
// Dark Zone objects: lit mesh, shadow through the light matrices and the bias.
#include "common.glsl"
#include "cb_dark.glsl"
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_NORMAL;
layout(location = 2) in vec2 a_TEXCOORD;
layout(location = 3) in vec3 a_TANGENT;
layout(location = 4) in vec3 a_BINORMAL;
#define OBJ_WORLD World
#define OBJ_WVP (World * View * Projection)
#define OBJ_SHADOW_COORD(p) ((p) * World * LightView * LightProj * Bias)
#include "object_out.glsl"

void main() { EmitObject(a_POSITION, a_NORMAL, a_TEXCOORD); }
