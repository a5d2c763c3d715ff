// Domain-program side of a height-map relief: the offset along the normal, DisplacementScale
// units deep. Flat faces stay in place: heights count from the map's mean (its smallest mip, or a
// coarse grid of taps on a map without mips). The height is read from the mip whose texels are
// half as far apart as the patch's vertices (the finest the vertices can follow), so a coarsely
// cut patch follows the map's broad shape instead of aliasing its detail, and the relief holds
// still as the cut changes. The offset fades out
// toward the borders of the texture's square, so that faces meeting there (each mapped onto its own
// square) stay closed; a patch without texture coordinates to speak of (one colour swatch) stays
// flat.
// `span` is the patch's extent in texture coordinates, `level` its inner tessellation level.
float ReliefLevel(float size, float span, float level) { return log2(max(size * span / max(level, 1.0) * 0.5, 1.0)); }

float ReliefOffset(sampler2D heights, vec2 uv, float span, float level, float depth) {
  float size = float(textureSize(heights, 0).x);
  if (size * span < 0.5) return 0.0;
  float top = float(textureQueryLevels(heights) - 1);
  float usual = 0.0;
  for (int i = 0; i < 16; ++i) usual += textureLod(heights, (vec2(i & 3, i >> 2) + 0.5) / 4.0, top).r;
  usual /= 16.0;
  vec2 border = abs(uv - round(uv));
  float fade = smoothstep(0.02, 0.1, min(border.x, border.y));
  return (textureLod(heights, uv, ReliefLevel(size, span, level)).r - usual) * depth * fade;
}

float PatchUvSpan(vec2 a, vec2 b, vec2 c) { return max(max(distance(a, b), distance(b, c)), distance(c, a)); }
