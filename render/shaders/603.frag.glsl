#version 450
// Velocity map: how far each pixel moved on the screen (scaled into 0..1 around 0.5).
layout(location = 0) in vec4 v_now;
layout(location = 1) in vec4 v_before;
layout(location = 0) out vec4 o_colour;

void main() {
  vec2 v = v_now.xy / v_now.w - v_before.xy / max(abs(v_before.w), 1e-6);
  o_colour = vec4(v * vec2(0.25, -0.25) + 0.5, 0.0, 1.0);
}
