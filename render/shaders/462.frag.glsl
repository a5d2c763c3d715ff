#version 450
// Additive draw: the input picture, to be added onto the target.
#pragma sampler(InputTexture, 8)
layout(binding = 6) uniform sampler2D InputTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() { o_colour = vec4(texture(InputTexture, v_uv).rgb, 1.0); }
