// Pixel-program side of a relief: normals from a height map or a tangent-space normal map, laid
// on the surface through the screen derivatives of the position and the texture coordinate (the
// meshes carry no tangents).

// Surface gradients of u and v (per world unit); false where the derivatives give none.
bool UvGradients(vec3 p, vec3 n, vec2 uv, out vec3 gu, out vec3 gv) {
  vec3 dp1 = dFdx(p), dp2 = dFdy(p);
  vec2 duv1 = dFdx(uv), duv2 = dFdy(uv);
  vec3 perp2 = cross(dp2, n), perp1 = cross(n, dp1);
  float det = dot(dp1, perp2);
  gu = vec3(0.0);
  gv = vec3(0.0);
  if (abs(det) < 1e-12) return false;
  gu = (perp2 * duv1.x + perp1 * duv2.x) / det;
  gv = (perp2 * duv1.y + perp1 * duv2.y) / det;
  return true;
}

// The normal of the surface raised by `depth` world units times the height map.
vec3 HeightMapNormal(sampler2D heights, vec3 p, vec3 n, vec2 uv, float depth) {
  vec3 gu, gv;
  bool ok = UvGradients(p, n, uv, gu, gv);
  vec2 texel = 1.0 / vec2(textureSize(heights, 0));
  float hu = (texture(heights, uv + vec2(texel.x, 0.0)).r - texture(heights, uv - vec2(texel.x, 0.0)).r) / (2.0 * texel.x);
  float hv = (texture(heights, uv + vec2(0.0, texel.y)).r - texture(heights, uv - vec2(0.0, texel.y)).r) / (2.0 * texel.y);
  return ok ? SafeNormalize(n - (hu * gu + hv * gv) * depth) : n;
}

// The normal a tangent-space normal map gives at `uv`, laid on the surface along the unit
// directions `tu` and `tv` of growing u and v, its slopes scaled by `strength`.
vec3 MappedNormal(sampler2D map, vec2 uv, vec3 n, vec3 tu, vec3 tv, float strength) {
  vec3 t = texture(map, uv).xyz * 2.0 - 1.0;
  return SafeNormalize(n * max(t.z, 0.05) + (tu * t.x + tv * t.y) * strength);
}

// The normal map through the mesh's own texture coordinates.
vec3 NormalMapNormal(sampler2D map, vec3 p, vec3 n, vec2 uv, float strength) {
  vec3 gu, gv;
  bool ok = UvGradients(p, n, uv, gu, gv) && dot(gu, gu) > 1e-12 && dot(gv, gv) > 1e-12;
  vec3 mapped = MappedNormal(map, uv, n, SafeNormalize(gu), SafeNormalize(gv), strength);  // sampled in step
  return ok ? mapped : n;
}

// Texture coordinates projected onto the surface along its main axis, for meshes whose own
// coordinates carry no detail (colour swatches); `tu` and `tv` are the axes they grow along.
vec2 ProjectedUv(vec3 p, vec3 n, out vec3 tu, out vec3 tv) {
  vec3 a = abs(n);
  if (a.x >= a.y && a.x >= a.z) {
    tu = vec3(0.0, 0.0, 1.0);
    tv = vec3(0.0, -1.0, 0.0);
    return vec2(p.z, -p.y);
  }
  tu = vec3(1.0, 0.0, 0.0);
  tv = a.y >= a.z ? vec3(0.0, 0.0, 1.0) : vec3(0.0, -1.0, 0.0);
  return vec2(p.x, dot(p, tv));
}
