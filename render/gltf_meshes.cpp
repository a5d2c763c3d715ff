/*
 * Turns a GLB image in memory into CPU meshes, one per primitive. ParseGlb loads the image with
 * tinygltf, with file access and image decoding replaced so that only the GLB itself is read. It
 * then reads the JSON chunk a second time to recover each primitive's attribute order.
 * ConvertGltfPrimitives walks every mesh and primitive: ConvertPrimitive sizes the vertex array to
 * the longest attribute and reads POSITION, NORMAL and TEXCOORD, then the indices and the
 * base-colour image name. Every accessor goes through AccessorElements' bounds checks before any
 * byte is copied.
 */
#include "render/gltf_meshes.h"

#include <tiny_gltf.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

// More vertices than any model of the game has by far; a claim beyond it is a broken file.
constexpr uint64_t kMaxVertices = uint64_t{1} << 24;

// Stores the reason when a string is given and returns false, so callers can end with return
// Fail(...).
bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

// Where an accessor's elements lie, checked against its view and buffer.
struct ElementRange {
  // Points into the model's buffer data, so it is valid only while that model lives.
  const unsigned char* first = nullptr;
  uint64_t count = 0;
  uint64_t stride = 0;
};

// False when the accessor's elements (`elementSize` bytes each, `stride` apart, or packed when
// `packed`) do not lie within its view and the view within its buffer. `usable` is false (and the
// result true) when the accessor has no elements, no view or no buffer data.
bool AccessorElements(const tinygltf::Model& m, const tinygltf::Accessor& a, uint64_t elementSize, bool packed,
                      ElementRange& out, bool& usable, std::string* error) {
  // Every early return leaves usable false, so callers must test it even when the result is true.
  usable = false;
  // A zero-count or view-less accessor means nothing to read, not an error.
  if (a.count == 0 || a.bufferView < 0) return true;
  if (a.bufferView >= static_cast<int>(m.bufferViews.size())) return Fail(error, "accessor names no buffer view");
  const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
  if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) return Fail(error, "buffer view names no buffer");
  const std::vector<unsigned char>& data = m.buffers[v.buffer].data;
  if (data.empty()) return true;
  const uint64_t viewOffset = v.byteOffset, viewLength = v.byteLength;
  // Written as a subtraction so that offset plus length cannot overflow.
  if (viewOffset > data.size() || viewLength > data.size() - viewOffset)
    return Fail(error, "buffer view outside its buffer");
  // Packed ranges (indices) ignore byteStride; a zero byteStride also means tightly packed.
  const uint64_t stride = packed || v.byteStride == 0 ? elementSize : v.byteStride;
  if (stride < elementSize) return Fail(error, "stride smaller than an element");
  const uint64_t count = a.count;
  const uint64_t offset = a.byteOffset;
  // The last element must end inside the view. With a 100-byte view, offset 4, 12-byte elements
  // and stride 16: (100-4-12)/16 = 5, so at most 6 elements, and the sixth spans bytes 84..95.
  // count is at least 1 here, so count - 1 cannot wrap.
  if (offset > viewLength || elementSize > viewLength - offset ||
      count - 1 > (viewLength - offset - elementSize) / stride)
    return Fail(error, "accessor outside its buffer view");
  // Both offsets were checked above to lie within the buffer's data.
  out.first = data.data() + viewOffset + offset;
  out.count = count;
  out.stride = stride;
  usable = true;
  return true;
}

// Null for a negative or too-large index, so callers report a missing accessor instead of indexing
// out of range.
const tinygltf::Accessor* AccessorAt(const tinygltf::Model& m, int index) {
  return index >= 0 && index < static_cast<int>(m.accessors.size()) ? &m.accessors[index] : nullptr;
}

// Reads `components` floats of every element of a float attribute into the vertices.
bool ReadAttribute(const tinygltf::Model& m, const tinygltf::Accessor& a, int components, std::vector<MeshVertex>& v,
                   void (*store)(MeshVertex&, const float*), std::string* error) {
  // Only float components are accepted, with at least `components` per element; a VEC4 read for 3
  // components gives its first three.
  if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || tinygltf::GetNumComponentsInType(a.type) < components)
    return Fail(error, "attribute of an unusable type");
  // The element size comes from the accessor's full type, so the stride check fits the real
  // element, not just the floats that are read.
  const uint64_t elementSize = 4u * static_cast<uint64_t>(tinygltf::GetNumComponentsInType(a.type));
  ElementRange range;
  bool usable = false;
  if (!AccessorElements(m, a, elementSize, false, range, usable, error)) return false;
  if (!usable) return true;
  // range.count never exceeds v.size(), because ConvertPrimitive sizes the vertices to the largest
  // accessor count.
  for (uint64_t i = 0; i < range.count; ++i) {
    float f[3] = {0, 0, 0};
    // Only `components` floats are copied and the rest of f stays 0; a TEXCOORD read copies 8
    // bytes.
    std::memcpy(f, range.first + i * range.stride, 4u * static_cast<size_t>(components));
    store(v[i], f);
  }
  return true;
}

// Reads the primitive's whole triangles, each checked to name existing vertices.
bool ReadIndices(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t vertexCount,
                 std::vector<uint32_t>& out, std::string* error) {
  // Fewer than three indices make no triangle, so nothing is read.
  if (a.count <= 2) return true;
  uint64_t size = 0;
  switch (a.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: size = 1; break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: size = 2; break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: size = 4; break;
    default: size = 0; break;  // triangles (0, 0, 0)
  }
  ElementRange range;
  bool usable = false;
  // An unlisted component type still has its range checked with 1-byte elements, but no bytes are
  // read from it.
  if (!AccessorElements(m, a, size != 0 ? size : 1, true, range, usable, error)) return false;
  if (!usable) return true;
  // Trailing indices that do not complete a triangle are dropped: 7 indices give 6.
  const uint64_t whole = range.count / 3 * 3;
  out.reserve(static_cast<size_t>(whole));
  for (uint64_t i = 0; i < whole; i += 3) {
    uint32_t t[3] = {0, 0, 0};
    for (int k = 0; k < 3 && size != 0; ++k) {
      const unsigned char* p = range.first + (i + k) * size;
      if (size == 1) {
        t[k] = *p;
      } else if (size == 2) {
        uint16_t s;
        std::memcpy(&s, p, 2);
        t[k] = s;
      } else {
        std::memcpy(&t[k], p, 4);
      }
    }
    // Checked after the whole triangle is read and before it is appended; on failure
    // ConvertGltfPrimitives discards everything already read.
    for (uint32_t index : t)
      if (index >= vertexCount) return Fail(error, "index names no vertex");
    out.insert(out.end(), {t[0], t[2], t[1]});  // keeps the front faces after the z flip
  }
  return true;
}

// Follows material, then base-colour texture, then image, and returns "" at the first link that is
// negative or out of range; the result is the image's URI as stored.
std::string BaseColourPicture(const tinygltf::Model& m, int material) {
  if (material < 0 || material >= static_cast<int>(m.materials.size())) return "";
  const int texture = m.materials[material].pbrMetallicRoughness.baseColorTexture.index;
  if (texture < 0 || texture >= static_cast<int>(m.textures.size())) return "";
  const int image = m.textures[texture].source;
  if (image < 0 || image >= static_cast<int>(m.images.size())) return "";
  return m.images[image].uri;
}

// The attribute names of a GLB's primitives in the order of its JSON chunk; empty when the chunk
// cannot be read (the attributes are then taken by name).
GlbAttributeOrder ReadAttributeOrder(const uint8_t* data, size_t size) {
  GlbAttributeOrder order;
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, data + at, 4);
    return v;
  };
  constexpr uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
  // GLB layout: a 12-byte header, then the first chunk's length at 12, its type at 16 and its data
  // at 20. A shorter file, another first chunk, or a length past the end gives an empty order.
  if (size < 20 || u32(16) != kJsonChunk || u32(12) > size - 20) return order;
  const char* json = reinterpret_cast<const char*>(data + 20);
  // Parsed without exceptions; a broken chunk yields a discarded value, which fails the is_object
  // test below.
  const auto doc = nlohmann::ordered_json::parse(json, json + u32(12), nullptr, false);
  if (!doc.is_object() || !doc.contains("meshes") || !doc["meshes"].is_array()) return order;
  for (const auto& mesh : doc["meshes"]) {
    // An entry is added for every mesh and primitive, even a malformed one, so [i][j] stays
    // aligned with tinygltf's meshes and primitives.
    std::vector<std::vector<std::string>>& primitives = order.emplace_back();
    if (!mesh.is_object() || !mesh.contains("primitives") || !mesh["primitives"].is_array()) continue;
    for (const auto& p : mesh["primitives"]) {
      std::vector<std::string>& names = primitives.emplace_back();
      if (!p.is_object() || !p.contains("attributes") || !p["attributes"].is_object()) continue;
      // ordered_json keeps the keys in file order, which tinygltf's map does not.
      for (const auto& item : p["attributes"].items()) names.push_back(item.key());
    }
  }
  return order;
}

// The primitive's attributes in the file's order when `names` lists exactly them, else by name.
std::vector<std::pair<std::string, int>> AttributesInOrder(const tinygltf::Primitive& p,
                                                           const std::vector<std::string>* names) {
  // The fallback order is the map's own order, sorted by name.
  std::vector<std::pair<std::string, int>> list(p.attributes.begin(), p.attributes.end());
  // A size mismatch, or a name absent from the map, falls back to that order, so the file order is
  // used only when it names exactly the same attributes.
  if (names == nullptr || names->size() != list.size()) return list;
  std::vector<std::pair<std::string, int>> ordered;
  for (const std::string& name : *names) {
    const auto it = p.attributes.find(name);
    if (it == p.attributes.end()) return list;
    ordered.emplace_back(name, it->second);
  }
  return ordered;
}

bool ConvertPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, const std::vector<std::string>* names,
                      GltfMesh& mesh, std::string* error) {
  const std::vector<std::pair<std::string, int>> attributes = AttributesInOrder(p, names);
  // n is the largest count among the attributes; shorter attributes leave the remaining vertices
  // at MeshVertex{}.
  uint64_t n = 0;
  for (const auto& [name, index] : attributes) {
    const tinygltf::Accessor* a = AccessorAt(m, index);
    if (a == nullptr) return Fail(error, "attribute names no accessor");
    if (a->count > n) n = a->count;
  }
  // Bounded before the allocation, so a huge claimed count cannot make a huge vector.
  if (n > kMaxVertices) return Fail(error, "too many vertices");
  mesh.vertices.assign(static_cast<size_t>(n), MeshVertex{});
  // Read in list order. Every TEXCOORD set writes the same texcoord, so the last one listed wins,
  // which is why the file order matters. Each index was already checked by the first loop.
  for (const auto& [name, index] : attributes) {
    const tinygltf::Accessor& a = m.accessors[index];
    bool ok = true;
    if (name == "POSITION") {
      // Negating z flips the handedness; ReadIndices swaps each triangle's winding to match.
      ok = ReadAttribute(m, a, 3, mesh.vertices, [](MeshVertex& v, const float* f) { v.position = {f[0], f[1], -f[2]}; },
                         error);
    } else if (name == "NORMAL") {
      ok = ReadAttribute(m, a, 3, mesh.vertices, [](MeshVertex& v, const float* f) { v.normal = {f[0], f[1], -f[2]}; },
                         error);
    } else if (name.rfind("TEXCOORD", 0) == 0) {
      ok = ReadAttribute(m, a, 2, mesh.vertices, [](MeshVertex& v, const float* f) { v.texcoord = {f[0], f[1]}; }, error);
    }
    if (!ok) return false;
  }
  // Normalised once, after every attribute has been written.
  for (MeshVertex& v : mesh.vertices) v.normal = xm::Normalize(v.normal);
  // A primitive without indices gets an empty index list.
  if (p.indices >= 0) {
    const tinygltf::Accessor* a = AccessorAt(m, p.indices);
    if (a == nullptr) return Fail(error, "indices name no accessor");
    if (!ReadIndices(m, *a, mesh.vertices.size(), mesh.indices, error)) return false;
  }
  mesh.picture = BaseColourPicture(m, p.material);
  return true;
}

}  // namespace

// out is reset first and again on failure, so a failed parse leaves an empty model. The size limit
// matches the unsigned int length that LoadBinaryFromMemory takes.
bool ParseGlb(const uint8_t* data, size_t size, tinygltf::Model& out, std::string* error, GlbAttributeOrder* order) {
  out = tinygltf::Model();
  if (order != nullptr) order->clear();
  if (data == nullptr || size == 0 || size > UINT32_MAX) return Fail(error, "empty or oversized file");
  tinygltf::TinyGLTF loader;
  // Replaces tinygltf's file access: no file exists, reading fails with a line added to err, and
  // writing fails. A buffer whose URI names an external file therefore fails the load.
  tinygltf::FsCallbacks noFiles{};
  noFiles.FileExists = [](const std::string&, void*) { return false; };
  noFiles.ExpandFilePath = [](const std::string& path, void*) { return path; };
  noFiles.ReadWholeFile = [](std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err != nullptr) *err += "no file outside the GLB is read: " + path + "\n";
    return false;
  };
  noFiles.WriteWholeFile = [](std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
  };
  loader.SetFsCallbacks(noFiles);
  // Pictures are loaded by name by the renderer, not decoded here.
  loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                           void*) { return true; },
                        nullptr);
  std::string err, warn;
  bool ok = false;
  // An exception from the loader becomes the error text instead of escaping.
  try {
    ok = loader.LoadBinaryFromMemory(&out, &err, &warn, data, static_cast<unsigned int>(size), "");
  } catch (const std::exception& e) {
    err = e.what();
  }
  if (!ok) {
    out = tinygltf::Model();
    return Fail(error, err.empty() ? "not a GLB file" : err);
  }
  // The order is read from the raw bytes only after a successful parse.
  if (order != nullptr) *order = ReadAttributeOrder(data, size);
  return true;
}

bool ConvertGltfPrimitives(const tinygltf::Model& data, std::vector<GltfMesh>& out, std::string* error,
                           const GlbAttributeOrder* order) {
  out.clear();
  for (size_t i = 0; i < data.meshes.size(); ++i)
    for (size_t j = 0; j < data.meshes[i].primitives.size(); ++j) {
      // names stays null when order has no entry [i][j], so that primitive's attributes are taken
      // by name.
      const std::vector<std::string>* names = nullptr;
      if (order != nullptr && i < order->size() && j < (*order)[i].size()) names = &(*order)[i][j];
      GltfMesh converted;
      // All or nothing: one failing primitive empties every mesh already converted.
      if (!ConvertPrimitive(data, data.meshes[i].primitives[j], names, converted, error)) {
        out.clear();
        return false;
      }
      out.push_back(std::move(converted));
    }
  return true;
}
