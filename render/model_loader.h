#pragma once
// Models: GLB files loaded into the mesh store (one mesh per primitive) and the renderer's model
// list (one entry per load, whose index is the model handle), and the box of a placed model.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xmath/xmath.h"
#include "render/draw_types.h"
#include "render/gltf_meshes.h"

namespace tinygltf {
class Model;
}

// Loads the GLB file `fileName` (relative to the current folder, where the archive put it) and
// appends exactly one ModelRange to g_pDXSystem->modelList, so the new handle is the previous
// number of models whatever happens. True when the file produced at least one mesh, or when the
// name is empty (an empty model); false for a missing, unreadable or broken file (an empty model).
// When the file was read but is no model this loader can use, `damage` (optional) receives what is
// wrong with it and the caller, who knows the entry's name, reports it; without `damage` the loader
// says it on the debug output. Device work (buffers, pictures) happens under g_renderLock.
bool LoadModel(const std::string& fileName, std::string* damage = nullptr);

// Appends an empty model (the entry an empty name gives).
void AppendEmptyModel();

// Appends one MeshRecord per primitive of `data` to the mesh store, with its vertex and index
// buffers and base-colour picture (pictures named alike within the call share one view), and
// returns the new records as their range in the store. The vertices and indices are copied once,
// into their buffers; the records keep the converted lists themselves. A file whose accessors or
// indices do not fit its buffers gives none (why goes to `refused` when given, else to the debug
// output). A primitive whose buffer cannot be made is left out.
ModelRange ConvertGltfToMeshes(const tinygltf::Model& data, const GlbAttributeOrder* order = nullptr,
                               std::string* refused = nullptr);

// The box of model `handle` placed at `position`: the axis-aligned bounds of all its vertices,
// moved by the position. A handle outside the model list leaves the box untouched; a model
// without vertices gives half extents of minus infinity, a box nothing cuts.
void GetModelBoundsCenter(OccluderBox* out, int32_t handle, xm::float4 position);

// Bytes of zeros after the last vertex of every vertex buffer, so that input layouts that read a
// tangent and binormal after the 32-byte vertex stay inside the buffer.
inline constexpr uint32_t kVertexBufferTail = 24;
