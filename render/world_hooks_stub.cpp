// Stand-ins for the world units not built yet (see world_hooks.h). A world unit replaces its
// functions here with its own and keeps releasing the renderer-made fields noted below.
#include "render/dxsystem_dx11.h"
#include "render/device_objects.h"
#include "render/world_hooks.h"

bool SnowInitParticles(dxsystem_dx11& r) {
  // The alpha blending the see-through pass binds.
  gpu::BlendDesc d = devobj::Blending(gpu::Blend::SrcAlpha, gpu::Blend::InvSrcAlpha);
  return !gpu::Failed(r.m_pDevice->CreateBlendState(&d, &r.snowfall.snowAlphaBlendState));
}
bool SnowInit(dxsystem_dx11&) { return true; }
bool ScrapInit(dxsystem_dx11&) { return true; }
bool ScrapInitParticles(dxsystem_dx11&) { return true; }
bool PostProcessInit(dxsystem_dx11& r) {
  // The rasterizer state stage play binds for the see-through pass.
  gpu::RasterizerDesc d = devobj::NoCulling(true);
  return !gpu::Failed(r.m_pDevice->CreateRasterizerState(&d, &r.postProcess.postRasterState));
}
bool SkyInit(dxsystem_dx11&) { return true; }
bool DarkInit(dxsystem_dx11&) { return true; }
bool CrystalInit(dxsystem_dx11&) { return true; }
bool CrystalInitParticles(dxsystem_dx11&) { return true; }
bool underwaterInit(dxsystem_dx11&) { return true; }

void SnowRelease(dxsystem_dx11& r) { gpu::SafeRelease(r.snowfall.snowAlphaBlendState); }
void ScrapRelease(dxsystem_dx11&) {}
void PostProcessRelease(dxsystem_dx11& r) {
  gpu::SafeRelease(r.postProcess.postRasterState);
  gpu::SafeRelease(r.postProcess.postSceneDepthView);
}
void SkyRelease(dxsystem_dx11&) {}
void DarkRelease(dxsystem_dx11&) {}
void CrystalRelease(dxsystem_dx11& r) {
  gpu::SafeRelease(r.crystal.crystalLinearClampSampler);
  gpu::SafeRelease(r.crystal.crystalLinearBorderSampler);
  gpu::SafeRelease(r.crystal.additiveBlendState);
}
void UnderwaterRelease(dxsystem_dx11& r) {
  gpu::SafeRelease(r.underwater.underwaterBlendState);
  gpu::SafeRelease(r.underwater.underwaterDepthState);
}


void SnowDrawObjects(dxsystem_dx11&) {}
void SnowDrawCharacters(dxsystem_dx11&) {}
void ScrapDrawObjects(dxsystem_dx11&) {}
void ScrapDrawCharacters(dxsystem_dx11&) {}
void ScrapDrawParticles(dxsystem_dx11&) {}
void SkyDrawObjects(dxsystem_dx11&) {}
void DarkDrawObjects(dxsystem_dx11&) {}
void CrystalDrawObjects(dxsystem_dx11&) {}
void UnderwaterDrawObjects(dxsystem_dx11&) {}
