/*
 * Moves the orbit eye around the player from the right-button drag and the zoom, then marks each
 * registered occluder that stands between the eye and the player. UpdateViewAndLight runs this
 * first and then rebuilds the camera record's projection and view from the fixed frame settings.
 * SegmentHitsBox is the geometry test behind HidesPlayer, which UpdateOrbitCamera runs once per
 * occluder per call.
 */
#include "render/orbit_camera.h"

#include <cmath>

#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"

namespace {

// The 18 points around the player whose lines of sight to the eye are tested.
constexpr float kSampleHeights[3] = {13, 20, 26};
// Combined with the three heights these give 3 × 6 = 18 segments per occluder; the player's own
// centre is not among them.
constexpr float kSampleOffsets[6][2] = {{10, 0}, {10, 10}, {0, 10}, {-10, 0}, {-10, -10}, {0, -10}};

// Zoom is a negative distance kept in [-440, -30]: -10 gives -30, -500 gives -440.
float ClampZoom(float z) { return z > -30 ? -30 : (z < -440 ? -440 : z); }

}  // namespace

bool HidesPlayer(const dxsystem_dx11& r, const OccluderBox& box) {
  for (float h : kSampleHeights)
    for (const auto& o : kSampleOffsets)
      if (SegmentHitsBox({{r.playerX + o[0], h, r.playerZ + o[1]}, r.orbitEye}, box)) return true;
  return false;
}

// The midpoint-and-half-vector form lets every test compare projected lengths; the tests use
// strict >, so a segment that only touches the box counts as cutting it.
bool SegmentHitsBox(const Segment& s, const OccluderBox& box) {
  const xm::float3 centre{box.centre.x, box.centre.y, box.centre.z};
  const xm::float3 e{box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
  const xm::float3 m = (s.p0 + s.p1) * 0.5f;
  const xm::float3 h = s.p1 - m;
  const xm::float3 t = m - centre;
  xm::float3 axes[3];
  for (int k = 0; k < 3; ++k) axes[k] = {box.axis[k].x, box.axis[k].y, box.axis[k].z};
  const xm::float3 c{xm::Dot(axes[0], t), xm::Dot(axes[1], t), xm::Dot(axes[2], t)};
  const xm::float3 w{xm::Dot(axes[0], h), xm::Dot(axes[1], h), xm::Dot(axes[2], h)};
  // First the box's three face axes: the segment misses if its midpoint's distance along an axis
  // exceeds its own half reach plus the box's half extent.
  if (std::fabs(c.x) > std::fabs(w.x) + e.x || std::fabs(c.y) > std::fabs(w.y) + e.y ||
      std::fabs(c.z) > std::fabs(w.z) + e.z)
    return false;
  const float eps = 1.175494e-37f;
  // The small constant added to |w| widens the cross-axis bounds slightly, so that a segment
  // nearly parallel to a box axis is not reported as separated through rounding.
  const xm::float3 a{std::fabs(w.x) + eps, std::fabs(w.y) + eps, std::fabs(w.z) + eps};
  // The remaining axes are the segment direction crossed with each box axis.
  if (std::fabs(c.y * w.z - c.z * w.y) > e.y * a.z + e.z * a.y) return false;
  if (std::fabs(c.z * w.x - c.x * w.z) > e.x * a.z + e.z * a.x) return false;
  if (std::fabs(c.x * w.y - c.y * w.x) > e.x * a.y + e.y * a.x) return false;
  return true;
}

void UpdateOrbitCamera(dxsystem_dx11& r, ScreenPoint cursor) {
  if (r.rightDragActive != 0) {
    // Horizontal drag turns 0.006 radians per pixel; the yaw is then kept within [0, 6.3).
    r.cameraYaw -= static_cast<float>(cursor.x - r.dragOrigin.x) * 0.006f;
    if (r.cameraYaw > 6.3f) r.cameraYaw -= 6.3f;
    if (r.cameraYaw < 0) r.cameraYaw += 6.3f;
    const float d = static_cast<float>(cursor.y - r.dragOrigin.y) * 0.003f;
    if (r.cameraPitch + d >= 1.5706964f) r.cameraPitch = -1.5708964f;
    else if (r.cameraPitch + d <= -1.5706964f) r.cameraPitch = 1.5708964f;
    else r.cameraPitch -= d;
  }
  // Whatever the drag produced, the pitch ends in [-1.5, -0.29]. A negative pitch times a negative
  // zoom keeps the eye above y = 0: pitch -0.29 and zoom -100 put it at y ≈ 28.6.
  if (r.cameraPitch > -0.29f) r.cameraPitch = -0.29f;
  if (r.cameraPitch < -1.5f) r.cameraPitch = -1.5f;
  r.zoomTarget = ClampZoom(r.zoomTarget);
  r.zoomCurrent = ClampZoom(r.zoomCurrent);
  const float yaw = r.cameraYaw, pitch = r.cameraPitch, zoom = r.zoomCurrent;
  // The eye circles the point (playerX, 0, playerZ) at radius |zoom|. The negative zoom places it
  // on the side opposite the yaw direction.
  r.orbitEye = {std::cos(yaw) * std::cos(pitch) * zoom + r.playerX, std::sin(pitch) * zoom,
                std::sin(yaw) * std::cos(pitch) * zoom + r.playerZ};
  // The next call measures the drag from here, so each call applies only the movement since the
  // last one.
  r.dragOrigin = cursor;
  r.cursorPosition = cursor;
  // The loop is capped at kOccluderCapacity even if more boxes are registered.
  const int count = r.occluderBoxCount < kOccluderCapacity ? r.occluderBoxCount : kOccluderCapacity;
  for (int i = 0; i < count; ++i) r.occluderHidesPlayer[i] = HidesPlayer(r, r.occluderBoxes[i]) ? 1 : 0;
}

void UpdateOrbitCamera() {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr) return;
  ScreenPoint cursor = r->cursorPosition;
  // Without a window the cursor stays at the stored position, so the drag adds nothing.
  if (win::GameWindow* w = win::GetMainGameWindow()) w->GetCursorPos(cursor.x, cursor.y);
  UpdateOrbitCamera(*r, cursor);
}

void UpdateViewAndLight() {
  dxsystem_dx11* r = g_pDXSystem;
  if (r == nullptr || r->m_pDevice == nullptr) return;
  UpdateOrbitCamera();
  r->camera.fov = 0.87266463f;
  // A zero height is treated as 1 to avoid a division by zero.
  r->camera.aspect = static_cast<float>(r->screenWidth) / static_cast<float>(r->screenHeight > 0 ? r->screenHeight : 1);
  r->camera.nearPlane = 1.0f;
  r->camera.farPlane = 1000.0f;
  r->camera.UpdateProjection();
  // UpdateView recomputes the projection as well and resets the world matrix.
  r->camera.UpdateView();
  if (r->m_pImmediateContext != nullptr) r->m_pImmediateContext->SetShaderResources(gpu::Stage::Pixel, 1, 1, nullptr);
}
