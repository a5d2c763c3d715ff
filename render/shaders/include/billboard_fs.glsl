// Pixel program of billboards: the picture (or a soft disc without one) times the point's
// colour. Define BB_TEXTURE (sampler2D); optional BB_FINISH(c, t) a statement that changes the
// colour c with the picture's texel t; optional BB_ALPHA_CUT (float): for drawing without
// blending, pixels below it are dropped and the others drawn solid.
layout(location = 0) in vec2 g_uv;
layout(location = 1) in vec4 g_colour;
layout(location = 0) out vec4 o_colour;

void main() {
  vec4 t = texture(BB_TEXTURE, g_uv);
  if (textureSize(BB_TEXTURE, 0).x <= 1) {
    float d = length(g_uv - 0.5) * 2.0;
    t = vec4(1.0, 1.0, 1.0, clamp(1.0 - d * d, 0.0, 1.0));
  }
  o_colour = t * g_colour;
#ifdef BB_FINISH
  BB_FINISH(o_colour, t);
#endif
#ifdef BB_ALPHA_CUT
  if (o_colour.a < BB_ALPHA_CUT) discard;
  o_colour.a = 1.0;
#endif
}
