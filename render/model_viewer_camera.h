#pragma once
// The renderer's camera record: its projection serves every 3-D draw, its fixed view places the
// screen-sized quad.
#include "platform/xmath/xmath.h"

class CModelViewerCamera {
 public:
  CModelViewerCamera();
  virtual ~CModelViewerCamera() = default;

  // viewMatrix from eye, look-at and up; then UpdateProjection; worldMatrix := identity.
  void UpdateView();
  // projectionMatrix from fov, aspect and the planes (left-handed perspective).
  void UpdateProjection();
  void GetNearFar(float* nearOut, float* farOut) const;

  xm::float3 defaultEye{0, 0, -5};
  xm::float3 defaultLookAt{0, 0, 0};
  xm::float3 defaultUp{0, 1, 0};
  xm::float3 eye, lookAt, up;
  float fov = 0.785398f;
  float aspect = 1.0f;
  float nearPlane = 0.1f;
  float farPlane = 1000.0f;
  xm::float4x4 viewMatrix;
  xm::float4x4 projectionMatrix;
  xm::float4x4 worldMatrix;
};
