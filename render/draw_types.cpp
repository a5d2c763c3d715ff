/*
 * Builds placed models' world matrices and holds the global mesh store, a static vector made on
 * first use; ReleaseMeshObjects frees each record's GPU objects in place before ClearMeshList
 * destroys the records.
 */
#include "render/draw_types.h"

ModelInstance::ModelInstance(gpu::Buffer* vb, gpu::Buffer* ib, uint32_t count, xm::float3 p, xm::float3 rotation,
                             xm::float3 scale)
    : world(xm::Scaling(scale.x, scale.y, scale.z) *
            xm::RotationQuaternion(xm::QuaternionRollPitchYaw(rotation.x, rotation.y, rotation.z)) *
            xm::Translation(p.x, p.y, p.z)),
      vertexBuffer(vb),
      indexBuffer(ib),
      indexCount(count),
      position(p) {}

std::vector<MeshRecord>& MeshStore() {
  static std::vector<MeshRecord> store;
  return store;
}

void ReleaseMeshObjects() {
  for (MeshRecord& m : MeshStore()) {
    gpu::SafeRelease(m.vertexBuffer);
    gpu::SafeRelease(m.indexBuffer);
    gpu::SafeRelease(m.textureView);
  }
}

void ClearMeshList() {
  std::vector<MeshRecord>& store = MeshStore();
  store.clear();
  // clear() alone keeps the vector's capacity; this also asks for it to be returned.
  store.shrink_to_fit();
}
