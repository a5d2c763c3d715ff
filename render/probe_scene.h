#pragma once
// A small scene drawn straight through the effects, without models or draw lists: a chequered
// ground and a crate, lit, textured and shadowed by the renderer's light. The developer tool's
// test frame and the renderer's own tests look at it.
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/xmath/xmath.h"

class dxsystem_dx11;

class ProbeScene {
 public:
  ProbeScene() = default;
  ~ProbeScene() { Release(); }
  ProbeScene(const ProbeScene&) = delete;
  ProbeScene& operator=(const ProbeScene&) = delete;

  // Makes the meshes and pictures on the renderer's device.
  bool Create(dxsystem_dx11& r);
  void Release();
  // Shadow pass, then the lit pass into the back buffer (cleared first). Leaves the back buffer
  // and the main depth bound.
  void Draw(dxsystem_dx11& r);

  // Draws mesh `index` (0 the ground, 1 the crate) with whatever effect is bound: its picture at
  // pixel register t0, the shadow map at t`shadowRegister`, its buffers; the caller has written
  // the effect's constants.
  void DrawMeshWithBoundEffect(dxsystem_dx11& r, int index, int shadowRegister);

  // The camera the scene is drawn with.
  xm::float4x4 view, projection;

 private:
  struct Mesh {
    gpu::Buffer* vertices = nullptr;
    gpu::Buffer* indices = nullptr;
    uint32_t indexCount = 0;
    gpu::ShaderResourceView* picture = nullptr;
    xm::float4x4 world;
  };
  bool MakeMesh(dxsystem_dx11& r, const std::vector<float>& vertices, const std::vector<uint32_t>& indices,
                uint32_t pictureKind, const xm::float4x4& world, Mesh& out);
  void DrawMeshes(dxsystem_dx11& r, bool shadowPass);

  std::vector<Mesh> meshes_;
};
