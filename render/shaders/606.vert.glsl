#version 450
// A triangle over the screen.
#include "fullscreen_vs.glsl"
