/*
 * Geometry and simulation helpers for the water worlds: a flat 1440-unit grid plane, per-cell
 * ground and goal masks, waterfall quads on floor edges, falling droplets, puddle ripples and
 * drifting ruins particles. Each function fills or updates containers the caller owns and keeps no
 * state of its own between calls. Random values come from CRand, so the order of calls changes the
 * outcome.
 */
#include "render/worlds/water_logic.h"

#include <cmath>

#include "formats/stage_file.h"
#include "formats/model_table.h"
#include "platform/sys/crand.h"

namespace {

constexpr float kCell = kCellSize;

// R(): a draw of 0..1.
float R() { return static_cast<float>(CRand()) / 32767.0f; }

// A floor value whose last decimal digit is 0, such as 0, 10 or 20, does not count as floor.
bool IsFloor(const StageImage& s, int x, int z) { return s.floor[x][z] % 10 != 0; }

float DistanceXZ(xm::float3 a, xm::float3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

void BuildWaterGrid(std::vector<GridVertex>& vertices, std::vector<uint32_t>& indices) {
  vertices.clear();
  indices.clear();
  for (int i = 0; i < kWaterGridSide; ++i) {
    // u and v run from 0 to 1 in steps of 1/50, spreading the vertices over ±720 in x and z.
    const float v = static_cast<float>(i) / 50.0f;
    for (int j = 0; j < kWaterGridSide; ++j) {
      const float u = static_cast<float>(j) / 50.0f;
      vertices.push_back({{(u - 0.5f) * 1440.0f, 0, (v - 0.5f) * 1440.0f}, {0, 1, 0}, {u, v}});
    }
  }
  // The indices assume 51 vertices per row, matching 50 squares per side.
  for (uint32_t r = 0; r < 50; ++r)
    for (uint32_t c = 0; c < 50; ++c) {
      // Two triangles per square, with k the top-left vertex, k+51 the one below and k+1 the one
      // to the right; for r 0 and c 0 this gives {0, 51, 1, 51, 52, 1}.
      const uint32_t k = r * 51 + c;
      indices.insert(indices.end(), {k, k + 51, k + 1, k + 51, k + 52, k + 1});
    }
}

void BuildGroundMask(const StageImage& stage, uint8_t mask[kGroundMaskSide * kGroundMaskSide]) {
  for (int z = 0; z < kGroundMaskSide; ++z)
    for (int x = 0; x < kGroundMaskSide; ++x) {
      // The stage is read as floor[x][z] while the mask is stored z-major, one row per z. A cell
      // is 255 when its floor model index is positive and does not end in 0 and its wall model
      // index ends in 0.
      const int32_t floor = CellModelIndex(0, stage.floor[x][z], MODEL_KIND_BLOCK);
      const int32_t wall = CellModelIndex(0, stage.wall[x][z], MODEL_KIND_BLOCK);
      mask[z * kGroundMaskSide + x] = floor > 0 && floor % 10 != 0 && wall % 10 == 0 ? 255 : 0;
    }
}

void BuildGoalSpotMask(const StageImage& stage, uint8_t mask[kGroundMaskSide * kGroundMaskSide]) {
  for (int z = 0; z < kGroundMaskSide; ++z)
    for (int x = 0; x < kGroundMaskSide; ++x) mask[z * kGroundMaskSide + x] = stage.floor[x][z] == FLOOR_GOAL ? 255 : 0;
}

void ScanFloorEdges(const StageImage& stage, std::vector<FloorEdge>& edges) {
  edges.clear();
  for (int x = 0; x < kGridSize; ++x)
    for (int z = 0; z < kGridSize; ++z) {
      if (!IsFloor(stage, x, z)) continue;
      const float fx = static_cast<float>(x), fz = static_cast<float>(z);
      // Each side that meets a non-floor cell or the grid border yields an edge half a cell from
      // the centre, with a normal pointing away from the cell; cell (2, 3) with no floor at z 4
      // gives midpoint (2, 0, 3.5) times kCell and normal +z.
      if (z == kGridSize - 1 || !IsFloor(stage, x, z + 1)) edges.push_back({{kCell * fx, 0, kCell * (fz + 0.5f)}, {0, 0, 1}});
      if (z == 0 || !IsFloor(stage, x, z - 1)) edges.push_back({{kCell * fx, 0, kCell * (fz - 0.5f)}, {0, 0, -1}});
      if (x == 0 || !IsFloor(stage, x - 1, z)) edges.push_back({{kCell * (fx - 0.5f), 0, kCell * fz}, {-1, 0, 0}});
      if (x == kGridSize - 1 || !IsFloor(stage, x + 1, z)) edges.push_back({{kCell * (fx + 0.5f), 0, kCell * fz}, {1, 0, 0}});
    }
}

void WaterfallQuad(float width, GridVertex vertices[4], uint32_t indices[6]) {
  const float h = width / 2;
  const xm::float3 n{0, 0, -1};
  vertices[0] = {{-h, 0, 0}, n, {0, 0}};
  vertices[1] = {{h, 0, 0}, n, {1, 0}};
  // The quad hangs 60 units below the edge line.
  vertices[2] = {{-h, -60, 0}, n, {0, 1}};
  vertices[3] = {{h, -60, 0}, n, {1, 1}};
  const uint32_t order[6] = {0, 1, 2, 1, 3, 2};
  for (int i = 0; i < 6; ++i) indices[i] = order[i];
}

xm::float4x4 WaterfallWorld(const FloorEdge& edge) {
  // The Y rotation comes from the edge normal, 0 for +z and π/2 for +x; the quad is rotated first
  // and then moved to the edge midpoint.
  const float a = std::atan2(edge.normal.x, edge.normal.z);
  return xm::RotationY(a) * xm::Translation(edge.midpoint.x, edge.midpoint.y, edge.midpoint.z);
}

void UpdateDroplets(std::vector<Droplet>& droplets, int32_t capacity, float step,
                    const std::vector<xm::float3>& anchors) {
  // At most two new droplets per call, and none when there are no anchors or capacity is reached.
  // Each starts at rest 6 units below a random anchor, within half a cell of it in x and z, with 4
  // s of life.
  for (int k = 0; k < 2 && static_cast<int64_t>(droplets.size()) < capacity && !anchors.empty(); ++k) {
    const xm::float3 a = anchors[static_cast<size_t>(CRand()) % anchors.size()];
    const float z = a.z + (static_cast<float>(CRand() % 1000) / 1000.0f - 0.5f) * kCell;
    const float x = a.x + (static_cast<float>(CRand() % 1000) / 1000.0f - 0.5f) * kCell;
    droplets.push_back({{x, a.y - 6.0f, z}, {0, 0, 0}, 4.0f, 0});
  }
  for (size_t i = 0; i < droplets.size();) {
    Droplet& d = droplets[i];
    // Velocity is updated before position: with step 0.1 the speed becomes -0.98 and the droplet
    // drops 0.098 in that call.
    d.velocity.y += -9.8f * step;
    d.position.y += d.velocity.y * step;
    d.life -= step;
    if (d.life <= 0 || d.position.y < -100.0f) {
      d = droplets.back();  // the last one takes this place and is examined next
      droplets.pop_back();
    } else {
      ++i;
    }
  }
}

void CollectPuddleCells(const StageImage& stage, std::vector<xm::float3>& cells) {
  cells.clear();
  for (int x = 0; x < kGridSize; ++x)
    for (int z = 0; z < kGridSize; ++z)
      if (stage.floor[x][z] > 0) cells.push_back({kCell * x, 0, kCell * z});
}

// Takes the first inactive slot; returns -1 when every slot is active, and that ripple is then
// dropped.
int AcquireRipple(Ripple (&ripples)[kRippleCount], float centreX, float centreZ, float strength) {
  for (int i = 0; i < kRippleCount; ++i) {
    Ripple& r = ripples[i];
    if (r.active) continue;
    r = {1, centreX, centreZ, 0, strength, 2.0f};
    return i;
  }
  return -1;
}

void UpdateRipples(Ripple (&ripples)[kRippleCount], RainTimers& timers, const std::vector<xm::float3>& puddleCells,
                   xm::float3 player, float step, bool playerMoving) {
  for (Ripple& r : ripples) {
    if (!r.active) continue;
    r.age += step;
    // A ripple stays active until its age passes its duration.
    if (r.age > r.duration) r.active = 0;
  }
  timers.dripTimer -= step;
  if (timers.dripTimer <= 0 && !puddleCells.empty()) {
    // The next drip comes in 2 to 6 s. The timer is reset even when the chosen cell lies within 2
    // units of the player and no ripple is made.
    timers.dripTimer = R() * 4 + 2;
    const xm::float3 c = puddleCells[static_cast<size_t>(CRand()) % puddleCells.size()];
    if (DistanceXZ(c, player) > 2.0f) AcquireRipple(ripples, c.x, c.z, 1.0f);
  }
  timers.stepRippleTimer -= step;
  // A step ripple at the player needs any puddle cell within 6 units; the 0.3 s reset spaces these
  // ripples out while the player keeps moving.
  if (playerMoving && timers.stepRippleTimer <= 0) {
    for (const xm::float3& c : puddleCells) {
      if (!(DistanceXZ(c, player) < 6.0f)) continue;
      AcquireRipple(ripples, player.x, player.z, 1.5f);
      timers.stepRippleTimer = 0.3f;
      break;
    }
  }
}

void RespawnRuinsParticles(std::vector<RuinsParticle>& particles, float step) {
  for (RuinsParticle& p : particles) {
    // Respawns a falling particle that reached the ground, and any with a negative age or an age
    // past its lifetime; a respawned particle does not move until the next call.
    if ((p.type == 1 && p.position.y <= 0) || p.age < 0 || p.age > p.lifetime) {
      p.lifetime = R() * 7 + 8;
      p.phase = R() * 5;
      p.type = CRand() % 3 == 0 ? 1 : 0;
      const float b = R(), c = R(), d = R();
      // x and z fall in 0 to 720. About one in three particles is type 1, starting at height 124
      // and falling; type 0 starts between -76 and 124.
      p.position = {(b - 0.5f) * 720 + 360, p.type == 1 ? 124.0f : (c - 0.5f) * 200 + 24, (d - 0.5f) * 720 + 360};
      p.velocity = {0, p.type == 1 ? -0.3f : 0.0f, 0};
      p.size = 0.08f;
      p.age = 0;
      continue;
    }
    p.age += step;
    if (p.type == 1) {
      // A falling particle speeds up downward by 1 unit per second each second.
      p.velocity.y -= step;
    } else {
      const xm::float3 at = p.position;
      // Type 0 drifts on small sine and cosine pushes that depend on its position and phase; its
      // velocity is damped by 0.99 on every call.
      p.velocity.x = (std::sin(0.5f * at.y + p.phase) * 0.2f * step + p.velocity.x) * 0.99f;
      p.velocity.y = (std::cos(0.5f * at.x + p.phase) * 0.2f * step + p.velocity.y) * 0.99f;
      p.velocity.z = (std::sin(0.5f * at.z + p.phase) * 0.2f * step + p.velocity.z) * 0.99f;
    }
    p.position = p.position + p.velocity * step;
  }
}
