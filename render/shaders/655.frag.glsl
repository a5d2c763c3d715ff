#version 450
// Crystal character: lit and shadowed, touched by the orbs' light (the crystal material fields
// are not set for characters).
#include "common.glsl"
#include "cb_crystal.glsl"
#define CRYSTAL_CHARACTER
#include "crystal_fs.glsl"
