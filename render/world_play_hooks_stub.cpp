// Stand-ins for the world units' stage-play entry points: they do nothing.
#include "render/world_play_hooks.h"

void SnowUpdateMaps(dxsystem_dx11&, const StageImage&) {}
void UnderwaterPlaceKelp(dxsystem_dx11&, const StageImage&) {}
void SkySpawnRings(dxsystem_dx11&, int32_t) {}
void ScrapUpdateTime(dxsystem_dx11&, float) {}
void ScrapUpdateParticles(dxsystem_dx11&, float) {}
void SkyUpdateRings(dxsystem_dx11&, float) {}
void SkySimulateParticles(dxsystem_dx11&, float) {}
void DarkUpdateLights(dxsystem_dx11&, float) {}
void CrystalUpdateItems(dxsystem_dx11&, float) {}
void CrystalUpdateParticles(dxsystem_dx11&) {}
void UnderwaterUpdateParticles(dxsystem_dx11&, float) {}
bool UnderwaterBeginScene(dxsystem_dx11&) { return false; }
void PostProcessBeginScene(dxsystem_dx11&) {}
void SkyBeginScene(dxsystem_dx11&) {}
void SnowUpdateFootsteps(dxsystem_dx11&, float, xm::float3) {}
void CrystalDrawParticles(dxsystem_dx11&) {}
void CrystalDrawLightShafts(dxsystem_dx11&) {}
void CrystalDrawCaustics(dxsystem_dx11&) {}
void CrystalDrawBloom(dxsystem_dx11&) {}
void UnderwaterDrawPostEffect(dxsystem_dx11&) {}
void SnowUpdateParticles(dxsystem_dx11&, float, xm::float3) {}
void SnowDrawParticles(dxsystem_dx11&) {}
void SkyDrawRings(dxsystem_dx11&) {}
void SkyDrawPostProcess(dxsystem_dx11&) {}
void ScrapDrawGodRays(dxsystem_dx11&) {}
void SkyDrawParticles(dxsystem_dx11&) {}
