// Helpers of every program. Matrices arrive transposed (as the renderer writes them), so
// "v * M" transforms a row vector v as the renderer's maths do.

// Diffuse light from the direction `toLight` over an ambient floor.
vec3 Shade(vec3 albedo, vec3 n, vec3 toLight, float shadow) {
  float ndl = max(dot(n, toLight), 0.0);
  return albedo * (0.38 + 0.62 * ndl * shadow);
}

vec3 SafeNormalize(vec3 v) {
  float l = length(v);
  return l > 1e-6 ? v / l : vec3(0.0, 1.0, 0.0);
}

// Twelve-tap filtered shadow test. `coord` is in shadow-texture space (x, y, depth, w); the
// offsets are in texels. Outside the map counts as lit.
float ShadowPCF(sampler2DShadow map, vec4 coord, vec4 offsets[12], float bias) {
  vec3 c = coord.xyz / max(abs(coord.w), 1e-6);
  if (c.x < 0.0 || c.x > 1.0 || c.y < 0.0 || c.y > 1.0 || c.z >= 1.0) return 1.0;
  vec2 texel = 1.0 / max(vec2(textureSize(map, 0)), vec2(1.0));
  float sum = 0.0;
  for (int i = 0; i < 12; ++i) sum += texture(map, vec3(c.xy + offsets[i].xy * texel, c.z - bias));
  return sum / 12.0;
}

// Light clip space to shadow-texture space (the renderer's bias matrix).
vec4 LightClipToTexture(vec4 c) { return vec4(c.x * 0.5 + 0.5 * c.w, c.y * -0.5 + 0.5 * c.w, c.z, c.w); }

float Hash12(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}

// Smooth value noise, 0..1.
float Noise2(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash12(i), Hash12(i + vec2(1, 0)), u.x), mix(Hash12(i + vec2(0, 1)), Hash12(i + vec2(1, 1)), u.x), u.y);
}

float Luminance(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// Water haze: `c` fades towards `fog` by `f` in brightness but keeps its own hue and saturation,
// so a coloured mark far off still shows its colour through the water.
vec3 Haze(vec3 c, vec3 fog, float f) { return mix(c, fog, f) + (c - vec3(Luminance(c))) * f; }

// Point light with a soft edge at `radius`.
float OrbFalloff(float d, float radius) {
  float x = clamp(1.0 - d / max(radius, 1e-3), 0.0, 1.0);
  return x * x;
}

// Screen-right direction of something at `p` seen from `eye`, for quads that turn towards the
// camera around the vertical.
vec3 FacingRightOf(vec3 eye, vec3 p) { return SafeNormalize(cross(vec3(0.0, 1.0, 0.0), p - eye)); }
