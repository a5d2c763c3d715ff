/*
 * Makes and moves the Dark Zone orbs and the Sky rings on the CPU, with no device. DarkMakeLights
 * fills the orb list from a rand()-style draw, and DarkStepLights advances a shared clock, steers
 * each orb through a sine and cosine flow field, caps its speed and bounces it inside the square
 * field. SkyMakeRings places rings on random anchors from an mt19937. SkyStepRings switches each
 * ring between travelling to a target and waiting, and rebuilds its camera-facing world matrix
 * every tick. Under a fixed seed the same draws in the same order give the same scene.
 */
#include "render/worlds/world_logic.h"

#include <cmath>

namespace {

// Puts a coordinate that left the field back on its edge, sending it back at 80 % of its speed.
void Bounce(float& p, float& v) {
  // A coordinate past either edge is clamped onto that edge and its speed is reversed and cut to
  // 80 %. For example, p = 725 and v = 4 become p = 720 and v = -3.2.
  if (p < 0.0f || p > kDarkFieldSize) {
    p = p < 0.0f ? 0.0f : kDarkFieldSize;
    v = -0.8f * v;
  }
}

}  // namespace

void DarkMakeLights(std::vector<DarkLight>& lights, int (*draw)()) {
  static const float kColours[3][4] = {{0.2f, 0.5f, 1.0f, 1.5f}, {1.0f, 0.2f, 0.8f, 1.2f}, {1.0f, 1.0f, 0.3f, 1.8f}};
  lights.clear();
  lights.reserve(kDarkLightTriples * 3);
  for (int n = 0; n < kDarkLightTriples; ++n) {
    for (const float* c : kColours) {
      DarkLight l{};
      // The draw order is radius, z, y, x, velocity z, velocity x. Reordering it changes the scene
      // a given seed makes. Ranges: radius 50 to 99, x and z 0 to 719, y 24 to 123, each velocity
      // -3.0 to 2.9 in steps of 0.1.
      l.radius = static_cast<float>(draw() % 50 + 50);
      l.z = static_cast<float>(draw() % 720);
      l.y = static_cast<float>(draw() % 100 + 24);
      l.x = static_cast<float>(draw() % 720);
      l.velocityZ = static_cast<float>(draw() % 60) / 10.0f - 3.0f;
      l.velocityX = static_cast<float>(draw() % 60) / 10.0f - 3.0f;
      l.velocityY = 0.0f;
      l.red = c[0];
      l.green = c[1];
      l.blue = c[2];
      l.intensity = c[3];
      lights.push_back(l);
    }
  }
}

void DarkStepLights(std::vector<DarkLight>& lights, float& darkTime, float step) {
  darkTime += step;
  const float t = 0.5f * darkTime;
  // The per-tick velocity loss grows with the step. At step 1/60 the factor is about 0.9917.
  const float damping = 1.0f - 0.5f * step;
  for (DarkLight& l : lights) {
    const float ax = 0.01f * l.x, az = 0.01f * l.z;
    l.velocityX = (l.velocityX + std::cos(std::sin(0.25f * az) + 0.15f * t) * std::sin(std::cos(0.2f * t) + 0.1f * az) *
                                     8.0f * step) *
                  damping;
    l.velocityZ = (l.velocityZ + std::cos(std::sin(0.25f * t) + 0.15f * ax) * std::sin(std::cos(0.2f * ax) + 0.1f * t) *
                                     8.0f * step) *
                  damping;
    // Scaling both axes by the same factor keeps the direction. For example, (4, 4) has speed 5.66
    // and becomes about (3.54, 3.54).
    const float speed = std::sqrt(l.velocityX * l.velocityX + l.velocityZ * l.velocityZ);
    if (speed > kDarkMaxSpeed) {
      l.velocityX *= kDarkMaxSpeed / speed;
      l.velocityZ *= kDarkMaxSpeed / speed;
    }
    l.x += l.velocityX * step;
    l.z += l.velocityZ * step;
    Bounce(l.x, l.velocityX);
    Bounce(l.z, l.velocityZ);
  }
}

void SkyMakeRings(std::vector<SkyRing>& rings, int32_t count, const std::vector<xm::float3>& anchors,
                  std::mt19937& g) {
  // No anchors, no rings: none of an earlier stage's rings stays behind.
  rings.clear();
  if (anchors.empty()) return;
  for (int32_t i = 0; i < count; ++i) {
    const xm::float3 a = anchors[g() % anchors.size()];
    const float u1 = UnitFloat(g), u2 = UnitFloat(g), u3 = UnitFloat(g), u4 = UnitFloat(g);
    SkyRing ring;
    ring.position = a;
    ring.target = a + xm::float3{u1 * 20 - 10, u2 * 20 - 10, u3 * 20 - 10};
    ring.speed = u4 * 10 + 5;
    ring.waitTime = 0;
    ring.moving = false;
    ring.world = xm::Translation(a.x, a.y, a.z);
    ring.anchor = a;
    rings.push_back(ring);
  }
}

void SkyStepRings(std::vector<SkyRing>& rings, float step, float animClock, xm::float3 eye, std::mt19937& g) {
  // A step that is zero, negative, above 0.5 or NaN falls back to 1/60.
  if (!(step > 0.0f && step <= 0.5f)) step = 1.0f / 60.0f;
  for (SkyRing& ring : rings) {
    if (ring.moving) {
      const xm::float3 d = ring.target - ring.position;
      // A ring counts as arrived within 1 unit of its target. It then waits 40 to 100 step units.
      if (xm::Length(d) < 1.0f) {
        ring.moving = false;
        ring.waitTime = (UnitFloat(g) * 3 + 2) * 20;
      } else {
        // Each tick covers step * speed * 0.2 of the remaining distance, so the ring slows as it
        // nears the target. At speed 10 and step 1/60 that is 1/30 of the gap.
        ring.position = ring.position + d * (step * ring.speed * 0.2f);
      }
    } else {
      ring.waitTime -= step;
      if (ring.waitTime <= 0.0f) {
        ring.moving = true;
        const float u1 = UnitFloat(g), u2 = UnitFloat(g), u3 = UnitFloat(g);
        // New targets lie within ±100 of the anchor on each axis.
        ring.target = ring.anchor + xm::float3{u1 * 200 - 100, u2 * 200 - 100, u3 * 200 - 100};
      }
    }
    // The scale pulses between 5 and 15, faster for faster rings.
    const float s = 10.0f + 5.0f * std::sin(ring.speed / 10.0f * animClock);
    // Inverting the look-to view matrix gives a world matrix placed at the ring that faces the
    // eye.
    ring.world = xm::Scaling(s, s, s) * xm::Inverse(xm::LookToLH(ring.position, eye - ring.position, {0, 1, 0}));
  }
}
