// What an object's vertex (or domain) program hands its pixel program. Define before including:
//   OBJ_WORLD            object -> world matrix
//   OBJ_WVP              object -> clip matrix
//   OBJ_SHADOW_COORD(p)  object position p (vec4) -> shadow-texture space
layout(location = 0) out vec3 v_worldPos;
layout(location = 1) out vec3 v_normal;
layout(location = 2) out vec2 v_uv;
layout(location = 3) out vec4 v_shadow;

void EmitObject(vec3 pos, vec3 normal, vec2 uv) {
  vec4 p = vec4(pos, 1.0);
  gl_Position = p * OBJ_WVP;
  v_worldPos = (p * OBJ_WORLD).xyz;
  v_normal = (vec4(normal, 0.0) * OBJ_WORLD).xyz;
  v_uv = uv;
  v_shadow = OBJ_SHADOW_COORD(p);
}
