// Geometry program that turns each point into a quad facing the camera. Define:
//   BB_VP      world -> clip matrix
//   BB_RIGHT   world direction of the screen's right (vec3, unit)
//   BB_UP      world direction of the screen's up (vec3, unit)
// Input per point: world position (location 0), size (location 1), colour (location 2); a point
// whose colour has no alpha is dropped.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
layout(location = 0) in vec3 bb_pos[];
layout(location = 1) in vec2 bb_size[];
layout(location = 2) in vec4 bb_colour[];
layout(location = 0) out vec2 g_uv;
layout(location = 1) out vec4 g_colour;

// Camera axes for points seen from `eye` (when only a view-projection is at hand).
vec3 FacingRight(vec3 eye, vec3 p) { return SafeNormalize(cross(vec3(0.0, 1.0, 0.0), p - eye)); }

void main() {
  if (bb_colour[0].a <= 0.0) return;
  vec3 right = BB_RIGHT, up = BB_UP;
  for (int i = 0; i < 4; ++i) {
    vec2 c = vec2(float(i & 1), float(i >> 1));  // top-left, top-right, bottom-left, bottom-right
    vec3 p = bb_pos[0] + right * ((c.x - 0.5) * bb_size[0].x) + up * ((0.5 - c.y) * bb_size[0].y);
    g_uv = c;
    g_colour = bb_colour[0];
    gl_Position = vec4(p, 1.0) * BB_VP;
    EmitVertex();
  }
  EndPrimitive();
}

