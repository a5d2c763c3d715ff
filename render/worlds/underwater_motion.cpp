/*
 * Creates, advances and respawns the bubble particles, and places kelp strands on stage positions
 * that lie off the walkable cells. Fill gives each particle its first spread, Step moves and ages
 * them and calls Respawn for any that finish, and WalkedCells builds the grid mask that
 * PlaceKelpStrands consults. Every random value comes from CRand in a fixed order, so changing the
 * order of calls or positions changes the result.
 */
#include "render/worlds/underwater_motion.h"

#include <cmath>

#include "platform/sys/crand.h"

namespace {

float R() { return static_cast<float>(CRand()) / 32767.0f; }

// The draws every particle shares after its height: z, rise speed and size.
void SpreadRest(UnderwaterParticle& p) {
  // x and z span ±360 around the origin; the rise speed is 2 to 7 units per second and the square
  // size is 0.2 to 1.0.
  p.position.z = (R() - 0.5f) * 720.0f;
  p.velocity = {0, R() * 5.0f + 2.0f, 0};
  const float s = R() * 0.8f + 0.2f;
  p.size = {s, s};
}

}  // namespace

void FillUnderwaterParticle(UnderwaterParticle& p) {
  p.position.x = (R() - 0.5f) * 720.0f;
  p.position.y = R() * -50.0f;
  SpreadRest(p);
  p.life = R() * 5.0f;
}

void RespawnUnderwaterParticle(UnderwaterParticle& p) {
  p.position.x = (R() - 0.5f) * 720.0f;
  p.position.y = -5.0f;
  SpreadRest(p);
  p.life = R() * 5.0f + 2.0f;
}

bool StepUnderwaterParticles(UnderwaterParticle* particles, int count, float step) {
  bool respawned = false;
  for (int i = 0; i < count; ++i) {
    UnderwaterParticle& p = particles[i];
    p.position.y += p.velocity.y * step;
    p.life -= step;
    // Example: a particle at y 39 rising at 4 with step 0.5 reaches 41, passes 40 and restarts at
    // -5 in the same call.
    if (p.life <= 0.0f || p.position.y > 40.0f) {
      RespawnUnderwaterParticle(p);
      respawned = true;
    }
  }
  return respawned;
}

namespace {

// The cell under a position is somebody's.
bool OnWalkedCell(const std::vector<uint8_t>& walked, const xm::float3& at) {
  // x picks the row and z the column, each rounded to the nearest 12-unit cell: x 17 gives 1.42
  // and row 1, while x 18 gives 1.5 and row 2. A mask of the wrong size, such as the default empty
  // one, counts every position as not walked.
  const long r = std::lround(at.x / 12.0f), c = std::lround(at.z / 12.0f);
  if (walked.size() != static_cast<size_t>(kGridSize * kGridSize) || r < 0 || c < 0 || r >= kGridSize || c >= kGridSize)
    return false;
  return walked[static_cast<size_t>(r * kGridSize + c)] != 0;
}

}  // namespace

std::vector<uint8_t> WalkedCells(const StageImage& s) {
  std::vector<uint8_t> walked(static_cast<size_t>(kGridSize * kGridSize), 0);
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c)
      walked[static_cast<size_t>(r * kGridSize + c)] =
          s.floor[r][c] != FLOOR_NONE && s.wall[r][c] != WALL_SOLID && s.wall[r][c] != WALL_MAGNET;
  // The start cell is marked walked even when its floor or wall would have excluded it.
  if (s.startRow >= 0 && s.startRow < kGridSize && s.startColumn >= 0 && s.startColumn < kGridSize)
    walked[static_cast<size_t>(s.startRow * kGridSize + s.startColumn)] = 1;
  return walked;
}

void PlaceKelpStrands(const std::vector<xm::float3>& positions, std::vector<KelpStrand>& strands,
                      const std::vector<uint8_t>& walked) {
  strands.clear();
  for (const xm::float3& at : positions) {
    if (strands.size() >= kKelpStrandLimit) break;
    // Written as !(y < 12) so a NaN height is also rejected; every strand is placed at height 12,
    // whatever the position's own y.
    if (!(at.y < 12.0f) || OnWalkedCell(walked, at)) continue;
    // The coin flip draws from CRand only for eligible positions, so the order of `positions`
    // decides which of them get strands.
    if (CRand() % 2 != 0) continue;
    KelpStrand k;
    k.position = {at.x, 12.0f, at.z};
    // Width 2 to 5 and height 8 to 18 units.
    k.size.x = R() * 3.0f + 2.0f;
    k.size.y = R() * 10.0f + 8.0f;
    strands.push_back(k);
  }
}
