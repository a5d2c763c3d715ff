/*
 * Runs the Scrap sparks on the processor: each tick ages them, moves them under gravity, drops the
 * dead ones while keeping order, and spawns new ones over the caller's anchors. It also reads the
 * camera axes from a view matrix. The caller owns the spark list, the spawn timer and the
 * capacity.
 */
#include "render/worlds/scrap_sparks.h"

#include "platform/sys/crand.h"

namespace {
// Scales CRand() by 1/32767, so a result of 32767 gives 1.
float R() { return static_cast<float>(CRand()) / 32767.0f; }
}  // namespace

void UpdateSparks(std::vector<Spark>& sparks, float& spawnTimer, int32_t capacity,
                  const std::vector<xm::float3>& anchors, float step) {
  size_t kept = 0;
  for (size_t i = 0; i < sparks.size(); ++i) {
    Spark& s = sparks[i];
    s.age += step;
    // A dead spark is not copied, so each later survivor moves down one place.
    if (s.age > s.lifetime) continue;
    s.position = s.position + s.velocity * step;
    s.velocity.y -= 9.8f * step;
    if (kept != i) sparks[kept] = s;
    ++kept;
  }
  sparks.resize(kept);

  spawnTimer += step;
  if (!(spawnTimer > 0.01f)) return;
  spawnTimer = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Uses continue, so a full list or an empty anchor list turns all five attempts into nothing.
    if (static_cast<int64_t>(sparks.size()) >= capacity || anchors.empty()) continue;
    const xm::float3 a = anchors[static_cast<size_t>(CRand()) % anchors.size()];
    Spark s;
    s.velocity.x = (R() - 0.5f) * 5.0f;
    s.velocity.y = R() * 15.0f + 8.0f;
    s.velocity.z = (R() - 0.5f) * 5.0f;
    s.lifetime = R() * 1.8f + 0.8f;
    s.size = R() * 3.0f + 2.0f;
    s.colour = {1.0f, R() * 0.5f + 0.5f, 0.0f, 1.0f};
    s.position = {a.x, 12.1f, a.z};
    s.age = 0;
    sparks.push_back(s);
  }
}

void CameraAxesOf(const xm::float4x4& view, xm::float4& right, xm::float4& up) {
  // The view's columns are the camera's axes in world space.
  right = {view.m[0][0], view.m[1][0], view.m[2][0], 0};
  up = {view.m[0][1], view.m[1][1], view.m[2][1], 0};
}
