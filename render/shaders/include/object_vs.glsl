// Vertex program of a lit mesh (position, normal, texture coordinate); see object_out.glsl.
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_NORMAL;
layout(location = 2) in vec2 a_TEXCOORD;
#include "object_out.glsl"

void main() { EmitObject(a_POSITION, a_NORMAL, a_TEXCOORD); }
