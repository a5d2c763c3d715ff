// The stage's goal spots (g_GoalSpots: one texel per cell, 255 on a goal spot), which the water,
// the puddles and the crystal's glare leave clear.
// 1 over a goal spot, easing to 0 over the outermost unit of its cell; 0 elsewhere.
float GoalSpot(vec2 xz) {
  vec2 at = (xz + 6.0) / 12.0;
  ivec2 cell = ivec2(floor(at));
  if (any(lessThan(cell, ivec2(0))) || any(greaterThanEqual(cell, textureSize(g_GoalSpots, 0)))) return 0.0;
  vec2 border = min(fract(at), 1.0 - fract(at)) * 12.0;
  return texelFetch(g_GoalSpots, cell, 0).r * smoothstep(0.0, 1.0, min(border.x, border.y));
}
