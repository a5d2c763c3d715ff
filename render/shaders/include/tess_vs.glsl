// Vertex program of a tessellated mesh: hands the object-space vertex on to the hull program.
// Define OBJ_WVP (object -> clip), used to judge the patch's size on the screen.
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_NORMAL;
layout(location = 2) in vec2 a_TEXCOORD;
layout(location = 0) out vec3 t_pos;
layout(location = 1) out vec3 t_normal;
layout(location = 2) out vec2 t_uv;

void main() {
  t_pos = a_POSITION;
  t_normal = a_NORMAL;
  t_uv = a_TEXCOORD;
  gl_Position = vec4(a_POSITION, 1.0) * OBJ_WVP;
}
