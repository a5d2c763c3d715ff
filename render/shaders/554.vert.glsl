#version 450
// Sky wind pass: a triangle over the screen.
#include "fullscreen_vs.glsl"
