#pragma once
// The Underwater world's CPU side: its rising particles and the kelp strands placed on the low
// objects of a stage. Pure logic on the block's records; random draws from CRand in a fixed order.
#include <vector>

#include "formats/stage_file.h"
#include "platform/xmath/xmath.h"
#include "render/world_blocks.h"

// A particle of the first fill: spread 50 units below the floor, with up to 5 s of life.
void FillUnderwaterParticle(UnderwaterParticle& p);
// A particle born again just below the floor, with 2 to 7 s of life.
void RespawnUnderwaterParticle(UnderwaterParticle& p);
// Moves every particle up by its speed over `step` seconds and ages it; one whose life runs out
// or that rises above 40 respawns in the same call. True when any respawned.
bool StepUnderwaterParticles(UnderwaterParticle* particles, int count, float step);
// The cells somebody may stand on, kGridSize x kGridSize by the stage's first index: every floor
// without a solid or magnet wall, and the start cell.
std::vector<uint8_t> WalkedCells(const StageImage& s);
// Strands on the positions below height 12, about every second one, at most kKelpStrandLimit;
// positions on a `walked` cell (12 units a cell) draw nothing, so the kelp never stands where the
// player, the baggage or a goal spot is. `strands` is replaced.
void PlaceKelpStrands(const std::vector<xm::float3>& positions, std::vector<KelpStrand>& strands,
                      const std::vector<uint8_t>& walked = {});
