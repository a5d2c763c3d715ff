// Stand-ins for the world units' stage-play entry points: they do nothing.
#include "render/world_play_hooks.h"

void SkySpawnRings(dxsystem_dx11&, int32_t) {}
void SkyUpdateRings(dxsystem_dx11&, float) {}
void SkySimulateParticles(dxsystem_dx11&, float) {}
void DarkUpdateLights(dxsystem_dx11&, float) {}
void SkyBeginScene(dxsystem_dx11&) {}
void SkyDrawRings(dxsystem_dx11&) {}
void SkyDrawPostProcess(dxsystem_dx11&) {}
void SkyDrawParticles(dxsystem_dx11&) {}
