#version 450
// Sky occlusion: black.
layout(location = 0) out vec4 o_colour;

void main() { o_colour = vec4(0.0, 0.0, 0.0, 1.0); }
