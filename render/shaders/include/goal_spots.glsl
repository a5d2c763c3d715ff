// The stage's goal spots (g_GoalSpots: one texel per cell, 255 on a goal spot), which the water,
// the puddles and the crystal's glare leave clear.

// The goal spot map at a cell; 0 off the map.
float GoalCell(ivec2 cell) {
  if (any(lessThan(cell, ivec2(0))) || any(greaterThanEqual(cell, textureSize(g_GoalSpots, 0)))) return 0.0;
  return texelFetch(g_GoalSpots, cell, 0).r;
}

// 1 over a goal spot, easing to 0 over the outermost unit of its cell; 0 elsewhere.
float GoalSpot(vec2 xz) {
  vec2 at = (xz + 6.0) / 12.0;
  vec2 border = min(fract(at), 1.0 - fract(at)) * 12.0;
  return GoalCell(ivec2(floor(at))) * smoothstep(0.0, 1.0, min(border.x, border.y));
}

// Round clearing for a round mark: 1 within `inner` units of a goal spot's centre, easing to 0 at
// `outer` units (at most 12, so into the neighbouring cells but no farther); 0 elsewhere. Its edge
// follows the mark, not the cell's square.
float GoalSpotRound(vec2 xz, float inner, float outer) {
  ivec2 cell = ivec2(floor((xz + 6.0) / 12.0));
  float nearest = outer;
  for (int dz = -1; dz <= 1; ++dz)
    for (int dx = -1; dx <= 1; ++dx) {
      ivec2 c = cell + ivec2(dx, dz);
      if (GoalCell(c) > 0.5) nearest = min(nearest, distance(xz, vec2(c) * 12.0));
    }
  return 1.0 - smoothstep(inner, outer, nearest);
}
