#pragma once
// The Ice and Snow world's steps that its entry points (world_hooks.h, world_play_hooks.h) use.
#include "platform/xmath/xmath.h"

class dxsystem_dx11;

// The two height maps, the two footprint maps and the normal map with their views.
bool SnowCreateMapTargets(dxsystem_dx11& r);
// One simulation step of the snow layer with `footCount` footprints (at most 64 are used).
void SnowStampFootprints(dxsystem_dx11& r, float step, const xm::float4* feet, int footCount);
