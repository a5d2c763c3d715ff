#version 450
// Scrap objects: lit mesh; now and then a glitch tears a horizontal slice of an object sideways.
#include "common.glsl"
#include "cb_scrap.glsl"
layout(location = 0) in vec3 a_POSITION;
layout(location = 1) in vec3 a_NORMAL;
layout(location = 2) in vec2 a_TEXCOORD;
#define OBJ_WORLD World
#define OBJ_WVP WorldViewProjection
#define OBJ_SHADOW_COORD(p) ((p) * LightViewProjection)
#include "object_out.glsl"
layout(location = 4) out float v_glitch;  // how far the slice is torn, -1..1

void main() {
  // Slices 2 units high, each on its own beat of 2.5 time units (a quarter second): about one
  // in forty is torn in a beat, sliding up to 2.5 units sideways and back over the beat.
  vec4 p = vec4(a_POSITION, 1.0) * World;
  vec3 origin = (vec4(0.0, 0.0, 0.0, 1.0) * World).xyz;
  float band = floor(p.y * 0.5) + origin.x * 0.37 + origin.z * 0.11;
  float beat = Time * 0.4 + Hash12(vec2(band, 5.0));
  vec2 cell = vec2(band, floor(beat));
  float torn = step(0.975, Hash12(cell)) * GlitchIntensity * sin(3.14159265 * fract(beat));
  v_glitch = torn * (Hash12(cell + 17.0) * 2.0 - 1.0);
  float scale = max(length((vec4(1.0, 0.0, 0.0, 0.0) * World).xyz), 1e-4);
  EmitObject(a_POSITION + vec3(v_glitch * 2.5 / scale, 0.0, 0.0), a_NORMAL, a_TEXCOORD);
}
