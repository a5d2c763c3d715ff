/*
 * Writes a Model as a binary glTF container. Each non-empty primitive appends its interleaved
 * vertices, then its indices, to one shared binary buffer. It also adds two buffer views, four
 * accessors and a primitive entry to JSON arrays, and shares one material, texture and image among
 * all primitives with the same picture name. The JSON document then gets one scene, node and mesh.
 * The header, JSON chunk and BIN chunk are written little-endian, with each chunk padded to a
 * multiple of four bytes.
 */
#include "content/models/glb_writer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
constexpr uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr uint32_t kJsonChunk = 0x4E4F534A;
constexpr uint32_t kBinChunk = 0x004E4942;
constexpr int kFloat = 5126, kUnsignedShort = 5123, kUnsignedInt = 5125;

// Writes the least significant byte first on any host, as GLB is little-endian.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Copies the float's bit pattern unchanged.
void PutF32(std::vector<uint8_t>& out, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(out, v);
}

// GLB chunks, and the float data inside the buffer, must start on 4-byte boundaries.
void Align4(std::vector<uint8_t>& out, uint8_t pad) {
  while (out.size() % 4) out.push_back(pad);
}
}  // namespace

std::vector<uint8_t> EncodeGlb(const Model& model, const std::string& name) {
  using nlohmann::json;
  std::vector<uint8_t> bin;
  json views = json::array(), accessors = json::array(), primitives = json::array();
  json materials = json::array(), textures = json::array(), images = json::array();

  for (const Primitive& prim : model.primitives) {
    // A primitive with no vertices or no indices produces no view, accessor or entry.
    if (prim.vertices.empty() || prim.indices.empty()) continue;
    // Interleaved vertices: position, normal, texture coordinate.
    float lo[3], hi[3];
    // The bounds cover the z-negated positions that are actually written, and become the POSITION
    // accessor's min and max.
    std::fill(lo, lo + 3, std::numeric_limits<float>::max());
    std::fill(hi, hi + 3, std::numeric_limits<float>::lowest());
    const size_t vertexStart = bin.size();
    for (const Vertex& v : prim.vertices) {
      // z is negated on both position and normal to reach glTF axes. Each vertex takes 32 bytes: 3
      // + 3 + 2 floats.
      const float p[3] = {v.position.x, v.position.y, -v.position.z};
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
        PutF32(bin, p[k]);
      }
      PutF32(bin, v.normal.x);
      PutF32(bin, v.normal.y);
      PutF32(bin, -v.normal.z);
      PutF32(bin, v.u);
      PutF32(bin, v.v);
    }
    const size_t vertexBytes = bin.size() - vertexStart;
    const int vertexView = static_cast<int>(views.size());
    views.push_back({{"buffer", 0}, {"byteOffset", vertexStart}, {"byteLength", vertexBytes},
                     {"byteStride", 32}, {"target", 34962}});

    // With at most 65535 vertices every index fits in 16 bits; above that, 32-bit indices are
    // written.
    const bool wide = prim.vertices.size() > 65535;
    const size_t indexStart = bin.size();
    // The second and third index of each triangle are swapped, to undo the winding change the z
    // flip causes. Indices left over that make no whole triangle are dropped: 7 indices give 6,
    // which matches the accessor count below.
    for (size_t i = 0; i + 2 < prim.indices.size(); i += 3) {
      for (uint32_t idx : {prim.indices[i], prim.indices[i + 2], prim.indices[i + 1]}) {
        if (wide) {
          PutU32(bin, idx);
        } else {
          bin.push_back(static_cast<uint8_t>(idx));
          bin.push_back(static_cast<uint8_t>(idx >> 8));
        }
      }
    }
    const size_t indexBytes = bin.size() - indexStart;
    // Three 16-bit triangles take 18 bytes, so 2 zero bytes follow to keep the next primitive's
    // floats aligned. The index view's length leaves out this padding.
    Align4(bin, 0);
    const int indexView = static_cast<int>(views.size());
    views.push_back({{"buffer", 0}, {"byteOffset", indexStart}, {"byteLength", indexBytes}, {"target", 34963}});

    const int first = static_cast<int>(accessors.size());
    const size_t count = prim.vertices.size();
    // The three vertex accessors share the vertex view, at byte offsets 0, 12 and 24 within the
    // 32-byte stride.
    accessors.push_back({{"bufferView", vertexView}, {"byteOffset", 0}, {"componentType", kFloat},
                         {"count", count}, {"type", "VEC3"},
                         {"min", {lo[0], lo[1], lo[2]}}, {"max", {hi[0], hi[1], hi[2]}}});
    accessors.push_back({{"bufferView", vertexView}, {"byteOffset", 12}, {"componentType", kFloat},
                         {"count", count}, {"type", "VEC3"}});
    accessors.push_back({{"bufferView", vertexView}, {"byteOffset", 24}, {"componentType", kFloat},
                         {"count", count}, {"type", "VEC2"}});
    accessors.push_back({{"bufferView", indexView}, {"byteOffset", 0},
                         {"componentType", wide ? kUnsignedInt : kUnsignedShort},
                         {"count", prim.indices.size() / 3 * 3}, {"type", "SCALAR"}});

    // One material, texture and image per picture.
    int material = -1;
    // The image, texture and material arrays grow together, so an image already present for this
    // picture gives the material index directly.
    for (size_t i = 0; i < images.size(); ++i)
      if (images[i]["uri"] == prim.picture) material = static_cast<int>(i);
    if (material < 0) {
      material = static_cast<int>(images.size());
      images.push_back({{"uri", prim.picture}});
      textures.push_back({{"source", material}, {"sampler", 0}});
      materials.push_back({{"name", prim.picture},
                           {"pbrMetallicRoughness",
                            {{"baseColorTexture", {{"index", material}}},
                             {"metallicFactor", 0.0},
                             {"roughnessFactor", 1.0}}}});
    }
    primitives.push_back({{"attributes", {{"POSITION", first}, {"NORMAL", first + 1}, {"TEXCOORD_0", first + 2}}},
                          {"indices", first + 3},
                          {"material", material},
                          {"mode", 4}});
  }

  json doc = {
      {"asset", {{"version", "2.0"}, {"generator", "Marrowvale3 model generator"}}},
      {"scene", 0},
      {"scenes", {{{"nodes", {0}}}}},
      {"nodes", {{{"mesh", 0}, {"name", name}}}},
      {"meshes", {{{"name", name}, {"primitives", primitives}}}},
      {"buffers", {{{"byteLength", bin.size()}}}},
      {"bufferViews", views},
      {"accessors", accessors},
  };
  // The material arrays and the single sampler appear only if at least one primitive was written.
  if (!materials.empty()) {
    doc["materials"] = materials;
    doc["textures"] = textures;
    doc["images"] = images;
    doc["samplers"] = {{{"magFilter", 9729}, {"minFilter", 9729}, {"wrapS", 10497}, {"wrapT", 10497}}};
  }
  std::string text = doc.dump();
  std::vector<uint8_t> jsonChunk(text.begin(), text.end());
  // The JSON is padded with spaces so it stays valid text; the binary buffer is padded with zeros.
  Align4(jsonChunk, ' ');
  Align4(bin, 0);

  std::vector<uint8_t> out;
  PutU32(out, kGlbMagic);
  PutU32(out, 2);
  // The total length counts the 12-byte header and both 8-byte chunk headers: 100 JSON bytes and
  // 64 binary bytes give 12 + 8 + 100 + 8 + 64 = 192.
  PutU32(out, static_cast<uint32_t>(12 + 8 + jsonChunk.size() + 8 + bin.size()));
  PutU32(out, static_cast<uint32_t>(jsonChunk.size()));
  PutU32(out, kJsonChunk);
  out.insert(out.end(), jsonChunk.begin(), jsonChunk.end());
  PutU32(out, static_cast<uint32_t>(bin.size()));
  PutU32(out, kBinChunk);
  out.insert(out.end(), bin.begin(), bin.end());
  return out;
}
