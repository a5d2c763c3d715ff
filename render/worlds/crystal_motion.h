#pragma once
// The Crystal Palace's CPU side: the light orbs and the first fill of the glittering particles,
// with draws from the shared Mersenne-Twister generator.
#include <random>
#include <vector>

#include "render/world_blocks.h"

// u in [lower, upper): the draw's top 24 bits scaled.
float CrystalUnit(std::mt19937& g, const UniformRealBounds& b);
// A whole number from lower to upper.
int32_t CrystalWhole(std::mt19937& g, const UniformIntBounds& b);

// One particle of the first fill, anywhere over the stage up to height 252.
void FillCrystalParticle(CrystalParticle& p, std::mt19937& g, const UniformRealBounds& b);

// One tick of the orbs: the clocks advance, a spawn check may add an orb (at most 16), every orb
// ages, moves and is removed once its age passes its life.
void UpdateCrystalOrbs(CrystalBlock& c, std::mt19937& g, float step);
