#version 450
// Snow layer: one step. Snow gathers on open upward ground, melts slowly, slides where it is
// steeper than the avalanche threshold, and takes the shape of the footprints, which fade.
#include "cb_snow_sim.glsl"
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0) uniform sampler2D g_WorldNormalMap;
layout(binding = 1) uniform sampler2D g_HeightMapSRV;
layout(binding = 2) uniform sampler2D g_FootprintMapSRV;
layout(binding = 3) uniform sampler2D g_FootprintTexture;
layout(binding = 0, r32f) uniform writeonly image2D g_HeightMapUAV;
layout(binding = 1, r32f) uniform writeonly image2D g_FootprintMapUAV;

void main() {
  ivec2 p = ivec2(gl_GlobalInvocationID.xy);
  ivec2 size = textureSize(g_HeightMapSRV, 0);
  if (p.x >= size.x || p.y >= size.y) return;
  vec2 uv = (vec2(p) + 0.5) * TexelSize;
  float h = texelFetch(g_HeightMapSRV, p, 0).r;
  // The normal map looks down with +z up the picture: its rows run from z = 720 to z = 0.
  float up = clamp(texture(g_WorldNormalMap, vec2(uv.x, 1.0 - uv.y)).g * 2.0 - 1.0, 0.0, 1.0);
  h += (AccumulationRate * up - MeltRate) * DeltaTime * 0.1;
  float around = 0.25 * (texelFetch(g_HeightMapSRV, clamp(p + ivec2(1, 0), ivec2(0), size - 1), 0).r +
                         texelFetch(g_HeightMapSRV, clamp(p - ivec2(1, 0), ivec2(0), size - 1), 0).r +
                         texelFetch(g_HeightMapSRV, clamp(p + ivec2(0, 1), ivec2(0), size - 1), 0).r +
                         texelFetch(g_HeightMapSRV, clamp(p - ivec2(0, 1), ivec2(0), size - 1), 0).r);
  if (abs(h - around) > AvalancheThreshold * 0.1) h = mix(h, around, FlowSpeed);
  h = clamp(h, 0.0, 8.0);
  float f = texelFetch(g_FootprintMapSRV, p, 0).r * (1.0 - FootprintDecayRate * DeltaTime * 0.1);
  vec2 world = StageOrigin + uv * StageSize;
  for (int i = 0; i < min(FootCount, 64); ++i) {
    vec4 foot = CharacterFootPositions[i];
    vec2 d = (world - foot.xz) / max(FootprintRadius * StageSize.x, 1e-3);
    float c = cos(CharacterRotationY), s = sin(CharacterRotationY);
    vec2 local = vec2(c * d.x - s * d.y + foot.w * 0.35, s * d.x + c * d.y);
    if (all(lessThan(abs(local), vec2(0.5))))
      f = max(f, FootprintDepth * texture(g_FootprintTexture, local + 0.5).r);
  }
  imageStore(g_HeightMapUAV, p, vec4(h));
  imageStore(g_FootprintMapUAV, p, vec4(f));
}
