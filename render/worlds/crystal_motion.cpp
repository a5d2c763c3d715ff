/*
 * Turns draws from a shared Mersenne-Twister generator into bounded floats and integers, then uses
 * them to seed Crystal Palace particles and to spawn, move and expire light orbs.
 * FillCrystalParticle and UpdateCrystalOrbs draw values in a fixed order, so the order of calls on
 * the generator decides which value each field gets.
 */
#include "render/worlds/crystal_motion.h"

#include <algorithm>
#include <cstdint>

float CrystalUnit(std::mt19937& g, const UniformRealBounds& b) {
  // A draw has 32 bits; shifting by 8 keeps 24, which a float holds exactly, and dividing by 2^24
  // gives a value in [0, 1), so the result never reaches upper.
  const float unit = static_cast<float>(g() >> 8) * (1.0f / 16777216.0f);
  return b.lower + (b.upper - b.lower) * unit;
}

int32_t CrystalWhole(std::mt19937& g, const UniformIntBounds& b) {
  // The difference is taken in 64 bits so a full int32 range cannot overflow; for lower -2 and
  // upper 2 the span is 5 and the result is -2 to 2.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b.upper) - b.lower) + 1;
  return static_cast<int32_t>(b.lower + static_cast<int64_t>(g() % span));
}

void FillCrystalParticle(CrystalParticle& p, std::mt19937& g, const UniformRealBounds& b) {
  auto u = [&] { return CrystalUnit(g, b); };
  const float x = u() * 720.0f - 360.0f;
  const float y = u() * 252.0f;
  const float z = u() * 720.0f - 360.0f;
  p.position = {x, y, z, 0};
  p.velocity = {0, 0, 0, 0};
  const float red = u() * 0.3f + 0.7f;
  const float green = u() * 0.2f + 0.8f;
  const float alpha = u() * 0.3f + 0.5f;
  p.colour = {red, green, 1.0f, alpha};
  p.life = u() * 10.0f;
  p.size = u() * 0.5f + 0.4f;
  p.turbulence = u() * 3.0f + 0.5f;
  p.startLife = p.life;
  p.origin = p.position;
}

void UpdateCrystalOrbs(CrystalBlock& c, std::mt19937& g, float step) {
  c.crystalTime += step;
  c.orbSpawnTimer += step;
  auto u = [&] { return CrystalUnit(g, c.crystalRealDistribution); };
  // The threshold is drawn again on every tick, so the wait before a spawn varies between 3 and 8
  // seconds.
  if (c.orbSpawnTimer > u() * 5.0f + 3.0f) {
    // The timer resets even when the orb limit stops the spawn.
    c.orbSpawnTimer = 0;
    if (c.crystalOrbs.size() < kCrystalOrbLimit) {
      CrystalOrb o;
      o.life = u() * 4.0f + 28.0f;
      o.position.x = u() * 720.0f - 360.0f;
      // For a non-negative draw, the remainder 0, 1 or 2 puts the orb at height 18, 30 or 42.
      o.position.y = static_cast<float>(CrystalWhole(g, c.crystalIntDistribution) % 3) * 12.0f + 18.0f;
      o.position.z = u() * 720.0f - 360.0f;
      o.radius = u() * 20.0f + 40.0f;
      o.velocity.x = (u() - 0.5f) * 40.0f;
      o.velocity.z = (u() - 0.5f) * 40.0f;
      o.red = u() * 0.4f + 0.6f;
      o.green = u() * 0.2f + 0.8f;
      o.blue = 1.0f;
      o.intensity = u() * 0.7f + 1.8f;
      o.age = 0;
      c.crystalOrbs.push_back(o);
    }
  }
  for (CrystalOrb& o : c.crystalOrbs) {
    o.age += step;
    // An orb past its life stops moving and is erased just below.
    if (o.age <= o.life) o.position = o.position + o.velocity * step;
  }
  std::erase_if(c.crystalOrbs, [](const CrystalOrb& o) { return o.age > o.life; });
}
