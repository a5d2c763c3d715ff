#version 450
// Droplets: pale blue streaks that fade with their life.
layout(location = 0) in vec2 g_uv;
layout(location = 1) in vec2 g_life;
layout(location = 0) out vec4 o_colour;

void main() {
  float edge = 1.0 - abs(g_uv.x - 0.5) * 2.0;
  o_colour = vec4(0.75, 0.88, 1.0, edge * clamp(g_life.x / 4.0, 0.0, 1.0) * 0.8);
}
