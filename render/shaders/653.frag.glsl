#version 450
// Crystal objects: refraction with coloured fringes, reflection at grazing angles, glow of the
// orbs and a slow emissive pulse.
#include "common.glsl"
#include "cb_crystal.glsl"
#include "crystal_fs.glsl"
