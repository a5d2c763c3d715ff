#version 450
// Droplets: pale blue streaks, brightest at the drop, the trail fading above it and the whole
// streak with the drop's life.
layout(location = 0) in vec2 g_uv;
layout(location = 1) in vec2 g_life;
layout(location = 0) out vec4 o_colour;

void main() {
  float edge = 1.0 - abs(g_uv.x - 0.5) * 2.0;
  float trail = mix(1.0, 0.2, g_uv.y);
  o_colour = vec4(mix(vec3(0.7, 0.85, 1.0), vec3(1.0), trail * 0.5),
                  edge * trail * clamp(g_life.x / 4.0 + 0.3, 0.0, 1.0) * 0.95);
}
