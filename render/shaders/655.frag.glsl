#version 450
// Crystal character: shaded like the crystal around it, with a material of its own that keeps
// most of its colours.
#include "common.glsl"
#include "cb_crystal.glsl"
#define CRYSTAL_CHARACTER
#include "crystal_fs.glsl"
