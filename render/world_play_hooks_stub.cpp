// Stand-ins for the world units' stage-play entry points: they do nothing.
#include "render/world_play_hooks.h"

void RuinsCollectPuddleCells(dxsystem_dx11&, const StageImage&) {}
void SkySpawnRings(dxsystem_dx11&, int32_t) {}
void RuinsUpdateParticles(dxsystem_dx11&, float, bool) {}
void RuinsRespawnParticles(dxsystem_dx11&, float) {}
void SkyUpdateRings(dxsystem_dx11&, float) {}
void SkySimulateParticles(dxsystem_dx11&, float) {}
void DarkUpdateLights(dxsystem_dx11&, float) {}
void SkyBeginScene(dxsystem_dx11&) {}
void SkyDrawRings(dxsystem_dx11&) {}
void SkyDrawPostProcess(dxsystem_dx11&) {}
void RuinsDrawPuddles(dxsystem_dx11&) {}
void RuinsDrawParticles(dxsystem_dx11&) {}
void SkyDrawParticles(dxsystem_dx11&) {}
