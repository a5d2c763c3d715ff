#pragma once
// GLB files turned into the game's meshes on the CPU: one mesh per primitive with the 32-byte
// vertex, z negated, triangles turned (a, c, b), the base-colour picture's name. No device here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/draw_types.h"

namespace tinygltf {
class Model;
}

// One primitive as the game draws it.
struct GltfMesh {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // whole triangles; empty when the primitive has none usable
  std::string picture;            // URI of the base-colour image; "" without one
};

// The attribute names of every primitive as the file lists them, [mesh][primitive] (tinygltf keeps
// them in a map, sorted by name).
using GlbAttributeOrder = std::vector<std::vector<std::vector<std::string>>>;

// Parses a GLB image in memory. Nothing outside it is read: buffers and images that name other
// files are not loaded (a buffer that cannot be loaded fails the parse). False with the reason.
// `order`, when given, receives the attribute order of the JSON chunk.
bool ParseGlb(const uint8_t* data, size_t size, tinygltf::Model& out, std::string* error,
              GlbAttributeOrder* order = nullptr);

// Every primitive of every mesh in order, its attributes read in `order` where that lists them
// (else by name). False, with `out` emptied and the reason in `error`, when an attribute or index
// accessor, its buffer view, stride or component type does not fit the buffers, or an index
// names no vertex.
bool ConvertGltfPrimitives(const tinygltf::Model& data, std::vector<GltfMesh>& out, std::string* error,
                           const GlbAttributeOrder* order = nullptr);
