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
bool RuinsInit(dxsystem_dx11&) { return true; }
bool SkyInit(dxsystem_dx11&) { return true; }
bool DarkInit(dxsystem_dx11&) { return true; }

void SnowRelease(dxsystem_dx11& r) { gpu::SafeRelease(r.snowfall.snowAlphaBlendState); }
void SkyRelease(dxsystem_dx11&) {}
void RuinsRelease(dxsystem_dx11&) {}
void DarkRelease(dxsystem_dx11&) {}


void SnowDrawObjects(dxsystem_dx11&) {}
void SnowDrawCharacters(dxsystem_dx11&) {}
void RuinsDrawObjects(dxsystem_dx11&) {}
void SkyDrawObjects(dxsystem_dx11&) {}
void DarkDrawObjects(dxsystem_dx11&) {}
