#version 450
// Shadow map: the mesh seen from the light.
#include "cb_shadow.glsl"
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_NORMAL;
layout(location = 2) in vec2 a_TEXCOORD;

void main() { gl_Position = vec4(a_POSITION, 1.0) * g_mShadowWorldViewProjection; }
