#pragma once
// The world units' set-up and release, called by the renderer in its fixed order (renderer
// initialisation and release of everything). Each world unit (render/worlds/) defines its own.
class dxsystem_dx11;
namespace gpu {
class RenderTargetView;
}

bool BrickInit(dxsystem_dx11& r);
bool SnowInitParticles(dxsystem_dx11& r);
bool SnowInit(dxsystem_dx11& r);
bool ScrapInit(dxsystem_dx11& r);
bool ScrapInitParticles(dxsystem_dx11& r);
bool PostProcessInit(dxsystem_dx11& r);
bool RuinsInit(dxsystem_dx11& r);
bool SkyInit(dxsystem_dx11& r);
bool DarkInit(dxsystem_dx11& r);
bool CrystalInit(dxsystem_dx11& r);
bool CrystalInitParticles(dxsystem_dx11& r);  // its result is not looked at
bool underwaterInit(dxsystem_dx11& r);
// More of the worlds' objects, each made at its own point of the renderer's initialisation: the
// Underwater blend and depth states (before the worlds' set-up), the snow character constants
// (right after SnowInit), the Crystal Palace additive blend and samplers (after the shadow map).
void UnderwaterInitStates(dxsystem_dx11& r);
bool SnowInitCharacterConstants(dxsystem_dx11& r);
void CrystalInitStates(dxsystem_dx11& r);

void SnowRelease(dxsystem_dx11& r);
void BrickRelease(dxsystem_dx11& r);
void ReleaseGroundMaskTexture(dxsystem_dx11& r);
void ScrapRelease(dxsystem_dx11& r);        // the Scrap block's textures and buffers
void PostProcessRelease(dxsystem_dx11& r);
void SkyRelease(dxsystem_dx11& r);
void RuinsRelease(dxsystem_dx11& r);
void DarkRelease(dxsystem_dx11& r);         // the Dark Zone textures
void CrystalRelease(dxsystem_dx11& r);
void UnderwaterRelease(dxsystem_dx11& r);

// Whether the unit of `world` draws the stage itself (its draws of the lists below, its targets
// and post effects) while effects are on: a world unit's set-up sets
// dxsystem_dx11::worldUnitDraws[world]. Where it is not set, the passes draw that world with the
// fallback effects.
bool WorldUnitDraws(const dxsystem_dx11& r, int world);

// The target the main pass draws the stage into instead of the back buffer: the post-process
// scene while the Crystal Palace's unit draws its stage with effects on; null otherwise.
gpu::RenderTargetView* CrystalSceneTarget(const dxsystem_dx11& r);

// The world draws of the main list (called by RenderDrawList with effects on).
void BrickDrawCharacters(dxsystem_dx11& r);
void BrickDrawObjects(dxsystem_dx11& r);
void SnowDrawObjects(dxsystem_dx11& r);
void SnowDrawCharacters(dxsystem_dx11& r);
void ScrapDrawObjects(dxsystem_dx11& r);
void ScrapDrawCharacters(dxsystem_dx11& r);
void ScrapDrawParticles(dxsystem_dx11& r);
void RuinsDrawObjects(dxsystem_dx11& r);
void SkyDrawObjects(dxsystem_dx11& r);
void DarkDrawObjects(dxsystem_dx11& r);
void CrystalDrawObjects(dxsystem_dx11& r);
// In the see-through pass (`seeThroughPass`) the kelp strands that stand in the player's way are
// drawn faded, as the walls they stand on; the opaque pass leaves them out.
void UnderwaterDrawObjects(dxsystem_dx11& r, bool seeThroughPass = false);
