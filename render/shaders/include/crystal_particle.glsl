// Crystal Palace: bloom, light shafts, caustics and particles.
struct CrystalParticle {  // 80 bytes
  vec4 position;
  vec4 velocity;
  vec4 colour;
  float life;
  float size;
  float turbulence;
  float maxLife;
  vec4 startPosition;
};
