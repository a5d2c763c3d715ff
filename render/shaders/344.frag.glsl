#version 450
// Snowfall: the flake picture lit by the scene's colours.
#pragma sampler(snowflakeTexture_Snow, 4)
#include "cb_snow_flake_light.glsl"
layout(binding = 4) uniform sampler2D snowflakeTexture_Snow;
#define BB_TEXTURE snowflakeTexture_Snow
#define main BillboardMain
#include "billboard_fs.glsl"
#undef main

void main() {
  BillboardMain();
  // Flakes scatter the light: bright white, a little warmer on the lit side.
  vec3 light = ambientLightColor.rgb + directionalLightColor.rgb * snowflakeProperties.x;
  o_colour.rgb *= clamp(vec3(0.55) + light * 0.8, 0.0, 1.2);
}
