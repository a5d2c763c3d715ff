#version 450
// Sky occlusion: the mesh in black.
layout(std140, binding = 0) uniform SkyOcclusionConstants { mat4 occlusionWorldViewProjection; };  // 64 bytes
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_NORMAL;
layout(location = 2) in vec2 a_TEXCOORD;

void main() { gl_Position = vec4(a_POSITION, 1.0) * occlusionWorldViewProjection; }
