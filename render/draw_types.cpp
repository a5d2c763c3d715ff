#include "render/draw_types.h"

std::vector<MeshRecord>& MeshStore() {
  static std::vector<MeshRecord> store;
  return store;
}

void ClearMeshList() {
  std::vector<MeshRecord>& store = MeshStore();
  store.clear();
  store.shrink_to_fit();
}
