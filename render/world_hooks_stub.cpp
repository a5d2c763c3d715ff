// Stand-ins for the world units not built yet (see world_hooks.h). A world unit replaces its
// functions here with its own and keeps releasing the renderer-made fields noted below.
#include "render/dxsystem_dx11.h"
#include "render/device_objects.h"
#include "render/world_hooks.h"

bool SkyInit(dxsystem_dx11&) { return true; }
bool DarkInit(dxsystem_dx11&) { return true; }

void SkyRelease(dxsystem_dx11&) {}
void DarkRelease(dxsystem_dx11&) {}

void SkyDrawObjects(dxsystem_dx11&) {}
void DarkDrawObjects(dxsystem_dx11&) {}
