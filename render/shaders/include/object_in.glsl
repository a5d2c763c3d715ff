// What an object's pixel program receives (see object_out.glsl); included once.
#ifndef OBJECT_IN_GLSL
#define OBJECT_IN_GLSL
layout(location = 0) in vec3 v_worldPos;
layout(location = 1) in vec3 v_normal;
layout(location = 2) in vec2 v_uv;
layout(location = 3) in vec4 v_shadow;
layout(location = 0) out vec4 o_colour;
#endif
