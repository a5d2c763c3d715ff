// GLB models: parsed and turned into the game's meshes.
#include <tiny_gltf.h>

#include "render/gltf_meshes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tinygltf::Model model;
  std::string error;
  if (!ParseGlb(data, size, model, &error)) return 0;
  std::vector<GltfMesh> meshes;
  ConvertGltfPrimitives(model, meshes, &error);
  return 0;
}
