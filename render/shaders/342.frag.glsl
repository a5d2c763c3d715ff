#version 450
// Sprite: the picture (premultiplied) times the colour, or the flat colour.
#include "cb_sprite.glsl"
layout(binding = 0) uniform sampler2D g_SpriteTexture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
  vec4 premultiplied = vec4(spriteColour.rgb * spriteColour.a, spriteColour.a);
  o_colour = spriteOptions.x > 0.5 ? texture(g_SpriteTexture, v_uv) * premultiplied : premultiplied;
}
