#pragma once
// The stage's orbit camera around the player (yaw, pitch, distance, dragged with the right
// button) and its see-through test: which registered occluders stand between the eye and the
// player. The renderer's camera record then takes the frame's projection and view.
#include "platform/xmath/xmath.h"
#include "render/draw_types.h"

class dxsystem_dx11;
struct ScreenPoint;

struct Segment {
  xm::float3 p0, p1;
};

// Separating-axis test of a segment against an oriented box; touching counts as cutting.
bool SegmentHitsBox(const Segment& segment, const OccluderBox& box);

// Whether `box` stands between the eye and the player (any of the lines of sight from the points
// around the player to orbitEye cuts it): such an occluder is drawn see-through.
bool HidesPlayer(const dxsystem_dx11& r, const OccluderBox& box);

// Applies the cursor movement since the last call (while the right button drags), clamps the
// pitch and both zoom distances, computes orbitEye and the see-through flag of every registered
// occluder. `cursor` is in screen pixels.
void UpdateOrbitCamera(dxsystem_dx11& r, ScreenPoint cursor);
// The same on g_pDXSystem with the game window's cursor (the last known one without a window).
void UpdateOrbitCamera();

// Once per stage-play frame after ClearScene: UpdateOrbitCamera, the camera's projection for the
// frame (50 degrees, the back buffer's aspect, planes 1 and 1000) and view, and pixel register t1
// unbound so the shadow pass can write the shadow map. Nothing without a device.
void UpdateViewAndLight();
