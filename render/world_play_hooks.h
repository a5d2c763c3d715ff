#pragma once
// The world units' entry points that stage play calls (stage start, every tick, every frame),
// all only while effects are on and the stage's world is the unit's (render/worlds/). A world
// whose worldUnitDraws flag is unset (world_hooks.h) is drawn with the plain passes.
#include <cstdint>

#include "platform/xmath/xmath.h"

class dxsystem_dx11;
struct StageImage;

// Stage start.
bool UpdateGroundMaskTexture(dxsystem_dx11& r, const StageImage& stage);  // Brick Street, Abandoned Houses
// The goal spots' map, which the water, the puddles and the crystal keep clear (Brick Street,
// Abandoned Houses, Crystal Palace).
bool UpdateGoalSpotTexture(dxsystem_dx11& r, const StageImage& stage);
void RuinsCollectPuddleCells(dxsystem_dx11& r, const StageImage& stage);
void SnowUpdateMaps(dxsystem_dx11& r, const StageImage& stage);
void UnderwaterPlaceKelp(dxsystem_dx11& r, const StageImage& stage);
void BrickScanFloorEdges(dxsystem_dx11& r, const StageImage& stage);
void BrickBuildWaterfalls(dxsystem_dx11& r, const StageImage& stage);
void SkySpawnRings(dxsystem_dx11& r, int32_t count);  // around raisedAnchors

// Every tick.
void BrickAdvanceWaterTime(dxsystem_dx11& r, float step);
void BrickUpdateDroplets(dxsystem_dx11& r, float step);  // over raisedAnchors
void ScrapUpdateTime(dxsystem_dx11& r, float step);
void ScrapUpdateParticles(dxsystem_dx11& r, float step);
void RuinsUpdateParticles(dxsystem_dx11& r, float step, bool playerMoving);
void RuinsRespawnParticles(dxsystem_dx11& r, float step);
void SkyUpdateRings(dxsystem_dx11& r, float step);
void SkySimulateParticles(dxsystem_dx11& r, float step);
void DarkUpdateLights(dxsystem_dx11& r, float step);
void CrystalUpdateItems(dxsystem_dx11& r, float step);
void CrystalUpdateParticles(dxsystem_dx11& r);
void UnderwaterUpdateParticles(dxsystem_dx11& r, float step);

// Every frame, in the order of the passes.
// Binds the world's reflection target with the main depth and clears both (Brick Street,
// Abandoned Houses, Crystal Palace); false when the world has none.
bool BeginReflectionTarget(dxsystem_dx11& r, int world);
// Binds the Underwater scene target and its depth and clears both; false when there is none.
bool UnderwaterBeginScene(dxsystem_dx11& r);
void PostProcessBeginScene(dxsystem_dx11& r);
void SkyBeginScene(dxsystem_dx11& r);
void SnowUpdateFootsteps(dxsystem_dx11& r, float step, xm::float3 position);
// Copies the picture the main pass drew (the back buffer, or the Crystal Palace's scene target)
// into the scene copy the water and crystal surfaces read (Brick Street, Abandoned Houses,
// Crystal Palace).
void CopySceneForWater(dxsystem_dx11& r);
void CrystalDrawParticles(dxsystem_dx11& r);
void CrystalDrawLightShafts(dxsystem_dx11& r);
void CrystalDrawCaustics(dxsystem_dx11& r);
void CrystalDrawBloom(dxsystem_dx11& r);
void UnderwaterDrawPostEffect(dxsystem_dx11& r);
void BrickDrawWaterSurface(dxsystem_dx11& r);
void BrickDrawWaterfall(dxsystem_dx11& r);
void BrickDrawDroplets(dxsystem_dx11& r);
void SnowUpdateParticles(dxsystem_dx11& r, float step, xm::float3 centre);
void SnowDrawParticles(dxsystem_dx11& r);
void SkyDrawRings(dxsystem_dx11& r);
void SkyDrawPostProcess(dxsystem_dx11& r);
void ScrapDrawGodRays(dxsystem_dx11& r);
void RuinsDrawPuddles(dxsystem_dx11& r);
void RuinsDrawParticles(dxsystem_dx11& r);
void SkyDrawParticles(dxsystem_dx11& r);
