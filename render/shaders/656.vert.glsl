#version 450
// Crystal post passes: a triangle over the target.
#include "fullscreen_vs.glsl"
