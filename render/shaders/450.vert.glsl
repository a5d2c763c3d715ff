#version 450
// Scrap objects: lit mesh, with a glitch that jolts vertices now and then.
#include "common.glsl"
#include "cb_scrap.glsl"
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_NORMAL;
layout(location = 2) in vec2 a_TEXCOORD;
#define OBJ_WORLD World
#define OBJ_WVP WorldViewProjection
#define OBJ_SHADOW_COORD(p) ((p) * LightViewProjection)
#include "object_out.glsl"

void main() {
  float band = floor(a_POSITION.y * 0.5 + Time * 3.0);
  float jolt = step(0.97, Hash12(vec2(band, floor(Time * 8.0)))) * GlitchIntensity * 0.3;
  EmitObject(a_POSITION + vec3(jolt, 0.0, 0.0), a_NORMAL, a_TEXCOORD);
}
