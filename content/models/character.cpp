/*
 * Builds the walking character as a model for one frame, made of chamfered boxes. PoseOf turns the
 * frame into joint angles. Leg and Arm each push a transform, place the limb at its hip or
 * shoulder, and turn the lower part about its joint. BuildCharacter puts legs, body, arms and head
 * under one forward lean, takes every colour from the palette through Swatch, and lifts the result
 * so its lowest vertex rests at kCharacterFeet.
 */
#include <algorithm>
#include <cmath>

#include "content/models/models.h"
#include "content/models/worlds.h"

namespace {
constexpr float kPi = 3.14159265f;

// Angles are in degrees. Positive hip and arm values swing the limb toward +z, the side the eyes
// and cap peak face.
struct Pose {
  float hip[2] = {0, 0};     // forward swing of the left and right leg, degrees
  float knee[2] = {0, 0};    // bend, degrees
  float arm[2] = {0, 0};     // forward swing of the left and right arm
  float elbow[2] = {10, 10};
  float lean = 0;            // forward lean of the body
  float spread = 0;          // arms away from the body
};

// A negative frame gives the standing pose: no joint bends and the arms are held 6 degrees out.
// Any other frame follows a 12-frame walk cycle. Frame 3 gives swing 1 and speed 0, so hips 32 and
// -32, both knees 0, arms -28 and 28, and elbows 15 and 35. Frame 0 bends the first knee the full
// 50.
Pose PoseOf(int frame) {
  Pose p;
  if (frame < 0) {
    p.spread = 6;
    return p;
  }
  const float phi = 2 * kPi * frame / 12;
  const float swing = std::sin(phi), speed = std::cos(phi);
  p.hip[0] = 32 * swing;
  p.hip[1] = -32 * swing;
  // A leg bends its knee while it swings forward.
  p.knee[0] = 50 * std::max(0.0f, speed) * std::max(0.2f, 1 - std::fabs(swing));
  p.knee[1] = 50 * std::max(0.0f, -speed) * std::max(0.2f, 1 - std::fabs(swing));
  // Each arm swings against the leg on its own side, since the first leg and the first arm both
  // sit at positive x.
  p.arm[0] = -28 * swing;
  p.arm[1] = 28 * swing;
  p.elbow[0] = 15 + 20 * std::max(0.0f, -swing);
  p.elbow[1] = 15 + 20 * std::max(0.0f, swing);
  p.lean = 5;
  p.spread = 3;
  return p;
}

// The thigh turns about the hip at y = -1. The shin then turns at the knee 2.4 lower, so a
// positive knee angle folds the shin and boot backward.
void Leg(MeshBuilder& b, Palette& pal, float x, float hip, float knee) {
  const Vec3 trousers{0.2f, 0.32f, 0.62f}, boots{0.32f, 0.2f, 0.12f};
  b.Push();
  b.Translate({x, -1.0f, 0});
  b.RotateX(-hip);
  b.SetMapping(pal.Swatch(trousers));
  b.Box({-0.85f, -2.5f, -0.85f}, {0.85f, 0.2f, 0.85f}, 0.25f);
  b.Translate({0, -2.4f, 0});
  b.RotateX(knee);
  b.Box({-0.75f, -2.3f, -0.75f}, {0.75f, 0.1f, 0.75f}, 0.25f);
  b.SetMapping(pal.Swatch(boots));
  b.Box({-0.9f, -3.0f, -0.9f}, {0.9f, -2.0f, 1.5f}, 0.3f);
  b.Pop();
}

// side is +1 or -1. It mirrors both the shoulder position and the spread rotation, so both arms
// lift away from the body. A positive elbow angle folds the forearm and glove forward.
void Arm(MeshBuilder& b, Palette& pal, float side, float swing, float elbow, float spread) {
  const Vec3 sleeve{1.0f, 0.6f, 0.12f}, glove{0.95f, 0.95f, 0.92f};
  b.Push();
  b.Translate({side * 2.55f, 2.9f, 0});
  b.RotateZ(side * spread);
  b.RotateX(-swing);
  b.SetMapping(pal.Swatch(sleeve));
  b.Box({-0.65f, -2.1f, -0.65f}, {0.65f, 0.5f, 0.65f}, 0.25f);
  b.Translate({0, -2.0f, 0});
  b.RotateX(-elbow);
  b.Box({-0.6f, -1.8f, -0.6f}, {0.6f, 0.1f, 0.6f}, 0.2f);
  b.SetMapping(pal.Swatch(glove));
  b.Box({-0.7f, -2.7f, -0.7f}, {0.7f, -1.6f, 0.7f}, 0.3f);
  b.Pop();
}
}  // namespace

Model BuildCharacter(int frame, Palette& pal) {
  const Pose p = PoseOf(frame);
  const Vec3 skin{0.98f, 0.8f, 0.66f}, jacket{1.0f, 0.62f, 0.12f}, cap{0.85f, 0.14f, 0.12f},
      pack{0.38f, 0.5f, 0.24f}, strap{0.28f, 0.2f, 0.12f}, eye{0.08f, 0.07f, 0.07f};
  MeshBuilder b;
  b.Push();
  b.RotateX(p.lean);
  for (int i = 0; i < 2; ++i) Leg(b, pal, i == 0 ? 1.05f : -1.05f, p.hip[i], p.knee[i]);
  // Body: jacket, belt, backpack.
  b.SetMapping(pal.Swatch(jacket));
  b.Box({-2.0f, -1.4f, -1.3f}, {2.0f, 3.6f, 1.3f}, 0.55f);
  b.SetMapping(pal.Swatch(strap));
  b.Box({-2.05f, -1.1f, -1.35f}, {2.05f, -0.4f, 1.35f}, 0.2f);
  for (float x : {-1.2f, 1.2f}) b.Box({x - 0.35f, -0.4f, 1.2f}, {x + 0.35f, 3.5f, 1.42f});
  b.SetMapping(pal.Swatch(pack));
  b.Box({-1.7f, -0.6f, -3.0f}, {1.7f, 3.4f, -1.25f}, 0.45f);
  b.SetMapping(pal.Swatch(strap));
  b.Box({-1.75f, 2.2f, -3.05f}, {1.75f, 2.6f, -1.2f});
  for (int i = 0; i < 2; ++i) Arm(b, pal, i == 0 ? 1.0f : -1.0f, p.arm[i], p.elbow[i], p.spread);
  // Head with eyes and a cap whose peak shows the way the character faces.
  b.SetMapping(pal.Swatch(skin));
  b.Box({-1.8f, 3.5f, -1.7f}, {1.8f, 7.0f, 1.7f}, 0.7f);
  b.SetMapping(pal.Swatch(eye));
  for (float x : {-0.75f, 0.75f}) b.Box({x - 0.28f, 5.0f, 1.6f}, {x + 0.28f, 5.8f, 1.78f});
  b.SetMapping(pal.Swatch(cap));
  b.Box({-1.95f, 6.4f, -1.85f}, {1.95f, 7.9f, 1.85f}, 0.6f);
  b.Box({-1.7f, 6.4f, 1.2f}, {1.7f, 6.8f, 3.3f}, 0.15f);
  b.Pop();
  Model m = b.Take();

  // Stand on the floor: the lowest point at the feet line.
  float low = 1e9f;
  for (const Primitive& prim : m.primitives)
    for (const Vertex& v : prim.vertices) low = std::min(low, v.position.y);
  for (Primitive& prim : m.primitives)
    for (Vertex& v : prim.vertices) v.position.y += kCharacterFeet - low;
  return m;
}
