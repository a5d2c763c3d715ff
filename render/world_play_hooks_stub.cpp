// Stand-ins for the world units' stage-play entry points: they do nothing.
#include "render/world_play_hooks.h"

bool UpdateGroundMaskTexture(dxsystem_dx11&, const StageImage&) { return false; }
void RuinsCollectPuddleCells(dxsystem_dx11&, const StageImage&) {}
void UnderwaterPlaceKelp(dxsystem_dx11&, const StageImage&) {}
void BrickScanFloorEdges(dxsystem_dx11&, const StageImage&) {}
void BrickBuildWaterfalls(dxsystem_dx11&, const StageImage&) {}
void BrickAdvanceWaterTime(dxsystem_dx11&, float) {}
void BrickUpdateDroplets(dxsystem_dx11&, float) {}
void RuinsUpdateParticles(dxsystem_dx11&, float, bool) {}
void RuinsRespawnParticles(dxsystem_dx11&, float) {}
void CrystalUpdateItems(dxsystem_dx11&, float) {}
void CrystalUpdateParticles(dxsystem_dx11&) {}
void UnderwaterUpdateParticles(dxsystem_dx11&, float) {}
bool BeginReflectionTarget(dxsystem_dx11&, int) { return false; }
bool UnderwaterBeginScene(dxsystem_dx11&) { return false; }
void CopySceneForWater(dxsystem_dx11&) {}
void CrystalDrawParticles(dxsystem_dx11&) {}
void CrystalDrawLightShafts(dxsystem_dx11&) {}
void CrystalDrawCaustics(dxsystem_dx11&) {}
void CrystalDrawBloom(dxsystem_dx11&) {}
void UnderwaterDrawPostEffect(dxsystem_dx11&) {}
void BrickDrawWaterSurface(dxsystem_dx11&) {}
void BrickDrawWaterfall(dxsystem_dx11&) {}
void BrickDrawDroplets(dxsystem_dx11&) {}
void RuinsDrawPuddles(dxsystem_dx11&) {}
void RuinsDrawParticles(dxsystem_dx11&) {}
