// Stand-ins for the world units' stage-play entry points: they do nothing.
#include "render/world_play_hooks.h"

void RuinsCollectPuddleCells(dxsystem_dx11&, const StageImage&) {}
void RuinsUpdateParticles(dxsystem_dx11&, float, bool) {}
void RuinsRespawnParticles(dxsystem_dx11&, float) {}
void RuinsDrawPuddles(dxsystem_dx11&) {}
void RuinsDrawParticles(dxsystem_dx11&) {}
