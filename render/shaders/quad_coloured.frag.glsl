#version 450
// Built-in: the sampled colour times colorFactor.
layout(std140, binding = 1) uniform cbColor { vec4 colorFactor; };
layout(binding = 0) uniform sampler2D tex;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() { o_colour = texture(tex, v_uv) * colorFactor; }
