// A triangle over the whole target from the vertex number alone (a fourth vertex repeats the
// third, so a four-vertex strip adds nothing).
layout(location = 0) out vec2 v_uv;

void main() {
  int id = min(gl_VertexID, 2);
  vec2 uv = vec2(float((id << 1) & 2), float(id & 2));
  v_uv = uv;
  gl_Position = vec4(uv * vec2(2.0, -2.0) + vec2(-1.0, 1.0), 0.0, 1.0);
}
