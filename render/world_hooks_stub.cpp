// Stand-ins for the world units not built yet (see world_hooks.h). A world unit replaces its
// functions here with its own and keeps releasing the renderer-made fields noted below.
#include "render/dxsystem_dx11.h"
#include "render/device_objects.h"
#include "render/world_hooks.h"

bool RuinsInit(dxsystem_dx11&) { return true; }
void RuinsRelease(dxsystem_dx11&) {}
void RuinsDrawObjects(dxsystem_dx11&) {}
