// Pixel program of crystal objects and, with CRYSTAL_CHARACTER, of the characters among them:
// faceted glass (normal map) that refracts the scene copy with coloured fringes, mirrors the
// reflection picture at grazing angles, glints where the specular map lets it, and takes the
// light of the orbs. The tops of the goal spots (g_GoalSpots) keep their own colours: they neither
// refract nor mirror, the orbs light them in their colours and an orb's glow veils them less.
layout(binding = 0) uniform sampler2D g_BaseTexture;
layout(binding = 1) uniform sampler2D g_NormalMap;
layout(binding = 2) uniform sampler2D g_SpecularMap;
layout(binding = 3) uniform sampler2D g_ReflectionMap;
layout(binding = 4) uniform sampler2D g_RefractionMap;
layout(binding = 5) uniform sampler2DShadow g_ShadowMap;
layout(binding = 6) uniform sampler2D g_NoiseTexture;
#include "object_in.glsl"
#ifndef CRYSTAL_CHARACTER
layout(binding = 7) uniform sampler2D g_GoalSpots;
#include "goal_spots.glsl"
#endif

// 1 on the top face of a goal spot's floor (not on what stands on it), easing off at its rim.
float GoalTop(vec3 n) {
#ifdef CRYSTAL_CHARACTER
  return 0.0;
#else
  return GoalSpot(v_worldPos.xz) * step(0.5, n.y) * step(v_worldPos.y, 9.0);
#endif
}

struct CrystalMaterial {
  float eta;         // refractive index ratio
  float fringe;      // chromatic aberration
  float fresnelPower;
  float diffusion;   // share of the surface's own colour against what it refracts
  float refraction;  // how far the refracted picture is bent
  float facets;      // tilt of the normal map's facets
  float clarity;     // how far the surface is lifted towards clear glass
  vec3 emissive;
};

CrystalMaterial Material() {
#ifdef CRYSTAL_CHARACTER
  // The material fields are not written for characters: theirs is fixed, keeping their colours.
  return CrystalMaterial(0.9, 0.01, 5.0, 0.85, 0.6, 0.3, 0.25, vec3(0.0));
#else
  return CrystalMaterial(RefractiveIndexRatio, ChromaticAberrationStrength, FresnelPower, InternalDiffusionStrength,
                         RefractionStrength, 0.5, 1.0, EmissiveColor.rgb * EmissiveIntensity);
#endif
}

// The normal tilted by the facet map, in a tangent frame from the screen derivatives.
vec3 FacetNormal(vec3 n, float tilt) {
  if (textureSize(g_NormalMap, 0).x <= 1) return n;
  vec3 t = texture(g_NormalMap, v_uv).xyz * 2.0 - 1.0;
  t.xy *= tilt;
  vec3 dp1 = dFdx(v_worldPos), dp2 = dFdy(v_worldPos);
  vec2 duv1 = dFdx(v_uv), duv2 = dFdy(v_uv);
  vec3 p2 = cross(dp2, n), p1 = cross(n, dp1);
  vec3 tangent = p2 * duv1.x + p1 * duv2.x, bitangent = p2 * duv1.y + p1 * duv2.y;
  float s = inversesqrt(max(max(dot(tangent, tangent), dot(bitangent, bitangent)), 1e-20));
  return SafeNormalize(mat3(tangent * s, bitangent * s, n) * t);
}

void Crystal(inout vec4 c, vec3 n, vec4 base, float shadow) {
  CrystalMaterial m = Material();
  float goal = GoalTop(n);
  vec3 view = SafeNormalize(CameraPos.xyz - v_worldPos);
  vec3 nf = FacetNormal(n, m.facets);
  vec3 toLight = SafeNormalize(LightDir.xyz);
  float gloss = textureSize(g_SpecularMap, 0).x > 1 ? texture(g_SpecularMap, v_uv).r : 0.7;

  // Light scattered inside: the lit base, cooled and lifted towards clear glass.
  vec3 lit = Shade(base.rgb, nf, toLight, shadow);
  vec3 surface = mix(lit, lit * vec3(0.9, 0.97, 1.08) + vec3(0.16, 0.18, 0.22), m.clarity * 0.6);
  vec3 glints = vec3(pow(max(dot(nf, SafeNormalize(toLight + view)), 0.0), 150.0) * gloss * gloss * shadow * 1.5);

  // The orbs: their light on the surface, a glint of each and the glow of the orb in front.
  float toSurface = length(v_worldPos - CameraPos.xyz);
  vec3 haze = vec3(0.0);
  for (int i = 0; i < min(ActiveLightOrbs, 16); ++i) {
    vec3 colour = LightOrbColors[i].rgb * LightOrbColors[i].a;
    vec3 d = LightOrbPositions[i].xyz - v_worldPos;
    vec3 l = SafeNormalize(d);
    float fall = OrbFalloff(length(d), LightOrbPositions[i].w);
    surface += colour * fall * (0.2 + 0.3 * max(dot(nf, l), 0.0)) * mix(vec3(1.0), base.rgb, goal);
    glints += colour * fall * pow(max(dot(nf, SafeNormalize(l + view)), 0.0), 60.0) * gloss * gloss;
    vec3 toOrb = LightOrbPositions[i].xyz - CameraPos.xyz;
    float along = clamp(dot(toOrb, -view), 0.0, toSurface);
    float miss = length(toOrb + view * along) / (LightOrbPositions[i].w * 0.2);
    haze += colour * exp(-miss * miss) * 0.35;
  }
  surface = min(surface + m.emissive, vec3(1.0));

  // What lies behind, bent by the facets; the three colours a little apart.
  vec2 size = vec2(textureSize(g_RefractionMap, 0));
  vec2 screen = gl_FragCoord.xy / max(size, vec2(1.0));
  vec3 ray = refract(-view, nf, m.eta);
  vec3 bent = (dot(ray, ray) > 0.0 ? ray : reflect(-view, nf)) + view;
  vec3 across = SafeNormalize(dFdx(v_worldPos)), down = SafeNormalize(dFdy(v_worldPos));
  vec2 bend = vec2(dot(bent, across), dot(bent, down)) * 0.02 * m.refraction;
  vec3 refracted = surface;
  if (size.x > 1.0) {
    float spread = m.fringe * 15.0;
    refracted = vec3(texture(g_RefractionMap, screen + bend * (1.0 + spread)).r,
                     texture(g_RefractionMap, screen + bend).g,
                     texture(g_RefractionMap, screen + bend * (1.0 - spread)).b);
  }
  vec3 body = mix(refracted, surface, mix(m.diffusion, 1.0, goal));

  // The reflection picture is taken from the mirrored eye: upside down on the screen.
  vec3 reflected = vec3(0.62, 0.7, 0.9);
  if (textureSize(g_ReflectionMap, 0).x > 1) {
    vec4 mirror = texture(g_ReflectionMap, vec2(screen.x, 1.0 - screen.y) - bend);
    reflected = mix(reflected, mirror.rgb, mirror.a * 0.7);
  }
  float fresnel = 0.04 + 0.96 * pow(1.0 - max(dot(nf, view), 0.0), max(m.fresnelPower, 1.0));
  // The specular map sets how much the facets mirror and glint.
  c.rgb = min(mix(body, reflected, clamp(fresnel * (0.4 + 0.6 * gloss), 0.0, 0.8) * (1.0 - goal)) + glints, vec3(1.0));
  // The orbs' glow lies between the eye and the surface: it lightens what it covers as far as that
  // is dark (a screen blend), by at most half (a quarter on a goal spot), so the pattern shows through.
  c.rgb += (1.0 - c.rgb) * min(haze, vec3(mix(0.5, 0.25, goal)));
}
#define OBJ_BASE g_BaseTexture
#define OBJ_SHADOWMAP g_ShadowMap
#define OBJ_PCF pcfOffsets
#define OBJ_LIGHTDIR LightDir
#define OBJ_ALPHA Alpha
#define OBJ_FINISH(c, n) Crystal(c, n, base, shadow)
#include "object_fs.glsl"
