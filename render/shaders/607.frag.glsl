#version 450
// Full-screen draw: the picture times a colour (white when none is set).
layout(std140, binding = 0) uniform CBufferFullscreen { vec4 drawColour; };  // 16 bytes
layout(binding = 0) uniform sampler2D g_SceneTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() { o_colour = texture(g_SceneTexture, v_uv) * (drawColour == vec4(0.0) ? vec4(1.0) : drawColour); }
