#version 450
// Crystal objects: faceted glass refracting the scene with coloured fringes, reflecting at grazing
// angles, glinting, lit by the orbs, with a slow emissive pulse.
#include "common.glsl"
#include "cb_crystal.glsl"
#include "crystal_fs.glsl"
