// A mesh placed by CLIP_MATRIX (object -> clip), handing on its texture coordinate and its clip
// position (for reading the screen behind it). Optional CLIP_SHIFT (vec3) moves it in its own
// space first.
#ifndef CLIP_SHIFT
#define CLIP_SHIFT vec3(0.0)
#endif
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_NORMAL;
layout(location = 2) in vec2 a_TEXCOORD;
layout(location = 0) out vec2 v_uv;
layout(location = 1) out vec4 v_clip;

void main() {
  v_uv = a_TEXCOORD;
  v_clip = vec4(a_POSITION + CLIP_SHIFT, 1.0) * CLIP_MATRIX;
  gl_Position = v_clip;
}
