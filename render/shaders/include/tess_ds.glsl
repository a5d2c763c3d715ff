// Domain program of a tessellated mesh: interpolates the patch and emits the object's vertex
// (object_out.glsl). Optional TESS_DISPLACE(uv) gives the offset along the normal.
layout(triangles, equal_spacing, ccw) in;
layout(location = 0) in vec3 h_pos[];
layout(location = 1) in vec3 h_normal[];
layout(location = 2) in vec2 h_uv[];
#include "object_out.glsl"

void main() {
  vec3 b = gl_TessCoord;
  vec3 pos = b.x * h_pos[0] + b.y * h_pos[1] + b.z * h_pos[2];
  vec3 normal = b.x * h_normal[0] + b.y * h_normal[1] + b.z * h_normal[2];
  vec2 uv = b.x * h_uv[0] + b.y * h_uv[1] + b.z * h_uv[2];
#ifdef TESS_DISPLACE
  pos += SafeNormalize(normal) * (TESS_DISPLACE(uv));
#endif
  EmitObject(pos, normal, uv);
}
