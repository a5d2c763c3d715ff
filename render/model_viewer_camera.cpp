/*
 * Keeps the renderer's camera matrices. The constructor starts from the default eye, look-at and
 * up. UpdateView recomputes the view, then the projection, and resets the world matrix to
 * identity.
 */
#include "render/model_viewer_camera.h"

CModelViewerCamera::CModelViewerCamera()
    : eye(defaultEye), lookAt(defaultLookAt), up(defaultUp), worldMatrix(xm::float4x4::Identity()) {
  viewMatrix = xm::LookAtLH(eye, lookAt, up);
  UpdateProjection();
}

void CModelViewerCamera::UpdateView() {
  viewMatrix = xm::LookAtLH(eye, lookAt, up);
  UpdateProjection();
  worldMatrix = xm::float4x4::Identity();
}

void CModelViewerCamera::UpdateProjection() { projectionMatrix = xm::PerspectiveFovLH(fov, aspect, nearPlane, farPlane); }

// Either pointer may be null; only the non-null ones are written.
void CModelViewerCamera::GetNearFar(float* nearOut, float* farOut) const {
  if (nearOut != nullptr) *nearOut = nearPlane;
  if (farOut != nullptr) *farOut = farPlane;
}

