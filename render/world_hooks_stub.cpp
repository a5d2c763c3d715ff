// Stand-ins for the world units not built yet (see world_hooks.h). A world unit replaces its
// functions here with its own and keeps releasing the renderer-made fields noted below.
#include "render/dxsystem_dx11.h"
#include "render/device_objects.h"
#include "render/world_hooks.h"

bool BrickInit(dxsystem_dx11&) { return true; }
bool RuinsInit(dxsystem_dx11&) { return true; }
bool CrystalInit(dxsystem_dx11&) { return true; }
bool CrystalInitParticles(dxsystem_dx11&) { return true; }
bool underwaterInit(dxsystem_dx11&) { return true; }

void BrickRelease(dxsystem_dx11&) {}
void ReleaseGroundMaskTexture(dxsystem_dx11&) {}
void RuinsRelease(dxsystem_dx11&) {}
void CrystalRelease(dxsystem_dx11& r) {
  gpu::SafeRelease(r.crystal.crystalLinearClampSampler);
  gpu::SafeRelease(r.crystal.crystalLinearBorderSampler);
  gpu::SafeRelease(r.crystal.additiveBlendState);
}
void UnderwaterRelease(dxsystem_dx11& r) {
  gpu::SafeRelease(r.underwater.underwaterBlendState);
  gpu::SafeRelease(r.underwater.underwaterDepthState);
}


void BrickDrawCharacters(dxsystem_dx11&) {}
void BrickDrawObjects(dxsystem_dx11&) {}
void RuinsDrawObjects(dxsystem_dx11&) {}
void CrystalDrawObjects(dxsystem_dx11&) {}
void UnderwaterDrawObjects(dxsystem_dx11&) {}
