// Hull program of a tessellated mesh. Define TESS_FACTOR (the largest factor); near patches get
// it, far ones less, down to TESS_MIN_FACTOR (1 unless defined; never above TESS_FACTOR).
#ifndef TESS_MIN_FACTOR
#define TESS_MIN_FACTOR 1.0
#endif
layout(vertices = 3) out;
layout(location = 0) in vec3 t_pos[];
layout(location = 1) in vec3 t_normal[];
layout(location = 2) in vec2 t_uv[];
layout(location = 0) out vec3 h_pos[];
layout(location = 1) out vec3 h_normal[];
layout(location = 2) out vec2 h_uv[];

void main() {
  h_pos[gl_InvocationID] = t_pos[gl_InvocationID];
  h_normal[gl_InvocationID] = t_normal[gl_InvocationID];
  h_uv[gl_InvocationID] = t_uv[gl_InvocationID];
  gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
  if (gl_InvocationID == 0) {
    float w = (gl_in[0].gl_Position.w + gl_in[1].gl_Position.w + gl_in[2].gl_Position.w) / 3.0;
    float most = max(float(TESS_FACTOR), 1.0);
    float f = clamp(float(TESS_FACTOR) * clamp(1.0 - w / 400.0, 0.0, 1.0), clamp(float(TESS_MIN_FACTOR), 1.0, most), most);
    gl_TessLevelOuter[0] = f;
    gl_TessLevelOuter[1] = f;
    gl_TessLevelOuter[2] = f;
    gl_TessLevelInner[0] = f;
  }
}
