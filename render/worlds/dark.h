#pragma once
// The Dark Zone's constant block, filled without a device.
#include <vector>

#include "render/draw_types.h"
#include "render/effect_constants.h"
#include "render/worlds/world_logic.h"

inline constexpr int kDarkOrbSlots = 160;

// The orbs' part of the block: the first 160 orbs, and the count of all of them (the program
// reads no more than 160).
void PackDarkOrbs(const std::vector<DarkLight>& lights, CBufferForDark& block);
// The item's part of the block.
void PackDarkItem(const DrawItem& item, const xm::float3& eye, const xm::float4* pcfOffsets, float darkTime,
                  CBufferForDark& block);
