/*
 * Loads a GLB through tinygltf and turns each mesh primitive into a GamePrimitive, reversing what
 * EncodeGlb does: z is negated on positions and normals, and the second and third index of each
 * triangle are swapped back. Elements checks an accessor against its view and buffer before any
 * raw bytes are read. Floats copies float attributes out of those bytes, and BareName checks
 * picture names. Checking stops at the first broken convention. out is cleared first, so after a
 * failure it holds only the primitives read before it.
 */
#include "content/models/glb_reader.h"

#include <tiny_gltf.h>

#include <cstring>

namespace {
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

// The bytes of an accessor's elements, checked against its view and buffer.
bool Elements(const tinygltf::Model& m, int index, int type, int component, size_t& count, size_t& stride,
              const unsigned char*& base, std::string* error) {
  if (index < 0 || index >= static_cast<int>(m.accessors.size())) return Fail(error, "missing accessor");
  const tinygltf::Accessor& a = m.accessors[index];
  if (a.type != type || a.componentType != component) return Fail(error, "accessor of the wrong type");
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()) || a.sparse.isSparse)
    return Fail(error, "accessor without a plain buffer view");
  const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
  if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) return Fail(error, "view without buffer");
  const size_t size = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(component)) *
                      static_cast<size_t>(tinygltf::GetNumComponentsInType(type));
  // A view without byteStride is tightly packed, so elements step by their own size, which is 12
  // bytes for a float VEC3.
  stride = v.byteStride ? v.byteStride : size;
  count = a.count;
  const size_t start = v.byteOffset + a.byteOffset;
  // The last element must end inside the view, and the view inside the buffer. With the writer's
  // 32-byte stride, a normal accessor at offset 12 with 10 elements needs 12 + 9 * 32 + 12 = 312
  // view bytes. An accessor with no elements is refused.
  if (count == 0 || a.byteOffset + (count - 1) * stride + size > v.byteLength ||
      v.byteOffset + v.byteLength > m.buffers[v.buffer].data.size())
    return Fail(error, "accessor outside its buffer");
  base = m.buffers[v.buffer].data.data() + start;
  return true;
}

// Copies comps floats of 4 bytes from each element into a flat array and skips the rest of each
// stride.
bool Floats(const tinygltf::Model& m, int index, int type, int comps, std::vector<float>& out, std::string* error) {
  size_t count, stride;
  const unsigned char* base;
  if (!Elements(m, index, type, TINYGLTF_COMPONENT_TYPE_FLOAT, count, stride, base, error)) return false;
  out.resize(count * comps);
  for (size_t i = 0; i < count; ++i) std::memcpy(&out[i * comps], base + i * stride, comps * 4);
  return true;
}

// Refuses an empty name, the two dot entries, and any name holding a slash, backslash or colon, so
// the name cannot carry a path.
bool BareName(const std::string& s) {
  return !s.empty() && s != "." && s != ".." && s.find_first_of("/\\:") == std::string::npos;
}
}  // namespace

bool ReadGameGlb(const std::string& path, std::vector<GamePrimitive>& out, std::string* error) {
  out.clear();
  tinygltf::TinyGLTF loader;
  // Pictures are the game's business; only their names are read here.
  loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*,
                           int, void*) { return true; },
                        nullptr);
  tinygltf::Model m;
  std::string err, warn;
  if (!loader.LoadBinaryFromFile(&m, &err, &warn, path)) return Fail(error, "not a readable GLB: " + err);
  // Vertex positions are taken as they stand and no node matrix is applied, so any node carrying a
  // transform is refused.
  for (const tinygltf::Node& n : m.nodes)
    if (!n.matrix.empty() || !n.translation.empty() || !n.rotation.empty() || !n.scale.empty())
      return Fail(error, "node with a transform");
  if (m.meshes.empty()) return Fail(error, "no mesh");
  for (const tinygltf::Mesh& mesh : m.meshes)
    for (const tinygltf::Primitive& prim : mesh.primitives) {
      if (prim.mode != TINYGLTF_MODE_TRIANGLES) return Fail(error, "not a triangle list");
      auto attr = [&](const char* key) {
        auto a = prim.attributes.find(key);
        return a == prim.attributes.end() ? -1 : a->second;
      };
      std::vector<float> pos, nrm, uv;
      if (!Floats(m, attr("POSITION"), TINYGLTF_TYPE_VEC3, 3, pos, error) ||
          !Floats(m, attr("NORMAL"), TINYGLTF_TYPE_VEC3, 3, nrm, error) ||
          !Floats(m, attr("TEXCOORD_0"), TINYGLTF_TYPE_VEC2, 2, uv, error))
        return false;
      // The three attributes must agree on vertex count, and n is taken from POSITION.
      const size_t n = pos.size() / 3;
      if (nrm.size() != n * 3 || uv.size() != n * 2) return Fail(error, "attributes of different counts");
      GamePrimitive p;
      p.vertices.resize(n);
      for (size_t i = 0; i < n; ++i) {
        Vertex& v = p.vertices[i];
        // Negating z turns glTF axes back into game space. Normals are normalized again after the
        // flip.
        v.position = {pos[i * 3], pos[i * 3 + 1], -pos[i * 3 + 2]};
        v.normal = Normalize({nrm[i * 3], nrm[i * 3 + 1], -nrm[i * 3 + 2]});
        v.u = uv[i * 2];
        v.v = uv[i * 2 + 1];
      }
      if (prim.indices < 0) return Fail(error, "no indices");
      const int type = m.accessors[prim.indices].componentType;
      if (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT && type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
        return Fail(error, "indices neither 16- nor 32-bit");
      size_t count, stride;
      const unsigned char* base;
      if (!Elements(m, prim.indices, TINYGLTF_TYPE_SCALAR, type, count, stride, base, error)) return false;
      // Only whole triangles are accepted, and each index is checked against n as it is read.
      if (count % 3) return Fail(error, "indices not whole triangles");
      std::vector<uint32_t> idx(count);
      for (size_t i = 0; i < count; ++i) {
        if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
          uint16_t s;
          std::memcpy(&s, base + i * stride, 2);
          idx[i] = s;
        } else {
          std::memcpy(&idx[i], base + i * stride, 4);
        }
        if (idx[i] >= n) return Fail(error, "index out of range");
      }
      // Swapping the second and third index undoes the winding change the z flip causes: triangle
      // 0, 1, 2 becomes 0, 2, 1.
      for (size_t i = 0; i < count; i += 3) p.indices.insert(p.indices.end(), {idx[i], idx[i + 2], idx[i + 1]});
      if (prim.material < 0 || prim.material >= static_cast<int>(m.materials.size())) return Fail(error, "no material");
      // The picture is found by following the material to its base-colour texture and then to that
      // texture's image source, checking the bounds of each index.
      const int tex = m.materials[prim.material].pbrMetallicRoughness.baseColorTexture.index;
      if (tex < 0 || tex >= static_cast<int>(m.textures.size()) || m.textures[tex].source < 0 ||
          m.textures[tex].source >= static_cast<int>(m.images.size()))
        return Fail(error, "no base-colour picture");
      p.picture = m.images[m.textures[tex].source].uri;
      if (!BareName(p.picture)) return Fail(error, "picture not named by a bare file name: " + p.picture);
      out.push_back(std::move(p));
    }
  return true;
}
