// Sky: particles simulated on the graphics card.
struct SkyParticle {  // 48 bytes
  vec3 position;
  float size;
  vec3 velocity;
  float opacity;
  vec3 home;
  float life;
};
