// Domain-program side of a height-map relief: the offset along the normal, DisplacementScale
// units deep. Flat faces stay in place: heights count from the map's usual level (the mean of a
// coarse grid of taps). The offset fades out toward the borders of the texture's square, so that
// faces meeting there (each mapped onto its own square) stay closed, and where the patch is cut
// too coarsely to follow the map (vertices more than a few texels apart), where it would only
// fold the faces; the pixel program's normals show the relief there.
// `span` is the patch's extent in texture coordinates, `level` its inner tessellation level.
float ReliefOffset(sampler2D heights, vec2 uv, float span, float level, float depth) {
  float usual = 0.0;
  for (int i = 0; i < 16; ++i) usual += textureLod(heights, (vec2(i & 3, i >> 2) + 0.5) / 4.0, 0.0).r;
  usual /= 16.0;
  float spacing = float(textureSize(heights, 0).x) * span / max(level, 1.0);
  vec2 border = abs(uv - round(uv));
  float fade = smoothstep(0.02, 0.1, min(border.x, border.y)) * (1.0 - smoothstep(8.0, 24.0, spacing));
  return (textureLod(heights, uv, 0.0).r - usual) * depth * fade;
}

float PatchUvSpan(vec2 a, vec2 b, vec2 c) { return max(max(distance(a, b), distance(b, c)), distance(c, a)); }
