// A normal map's relief on a mesh without tangents: the surface's frame is made from how the
// position and the texture coordinate change across the pixel. `relief` scales the map's slopes.
// Needs common.glsl.
vec3 NormalMapRelief(sampler2D map, vec2 uv, vec3 n, vec3 worldPos, float relief) {
  if (textureSize(map, 0).x <= 1) return n;
  vec3 dpx = dFdx(worldPos), dpy = dFdy(worldPos);
  vec2 dux = dFdx(uv), duy = dFdy(uv);
  vec3 ax = cross(dpy, n), ay = cross(n, dpx);
  // Along u and along v, each scaled by the signed size of the pixel's footprint.
  vec3 t = ax * dux.x + ay * duy.x, b = ax * dux.y + ay * duy.y;
  float size = max(dot(t, t), dot(b, b));
  if (size < 1e-20) return n;
  float s = (dot(n, cross(dpx, dpy)) < 0.0 ? -1.0 : 1.0) * inversesqrt(size);
  vec3 m = texture(map, uv).xyz * 2.0 - 1.0;
  m.xy *= relief;
  return SafeNormalize(mat3(t * s, b * s, n) * m);
}
