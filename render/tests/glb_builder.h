/*
 * Builds a binary glTF file in memory for tests. View appends bytes to one binary chunk and
 * records a buffer view. Accessor, Material and Primitive add JSON entries that refer to earlier
 * ones by the index each call returns, and nothing checks those indices. Every primitive goes into
 * the single mesh made by the constructor, and Bytes packs the JSON and the chunk into the file.
 * TriangleGlb uses the builder to produce a one-triangle mesh with an optional picture and any
 * number of copies of its primitive.
 */
#pragma once
// Small GLB files made in the tests: views over one binary chunk, accessors, primitives.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class GlbBuilder {
 public:
  enum : int { kByte = 5121, kShort = 5123, kInt = 5125, kFloat = 5126 };

  GlbBuilder() {
    // meshes[0] exists from the start with an empty primitives array, so Primitive can append to
    // it at once.
    json_["asset"] = {{"version", "2.0"}};
    json_["meshes"] = nlohmann::ordered_json::array({nlohmann::ordered_json{{"primitives", nlohmann::ordered_json::array()}}});
  }

  // A buffer view over a copy of `bytes` (4-byte aligned in the chunk); stride 0 = none given.
  int View(const void* bytes, size_t size, int stride = 0) {
    while (bin_.size() % 4 != 0) bin_.push_back(0);
    // Padding comes before the offset is recorded, so every view starts on a 4-byte boundary. In
    // TriangleGlb the views land at 0, 36, 72 and 96, and the 6 index bytes end at 102.
    nlohmann::ordered_json v{{"buffer", 0}, {"byteOffset", bin_.size()}, {"byteLength", size}};
    if (stride != 0) v["byteStride"] = stride;
    const auto* p = static_cast<const uint8_t*>(bytes);
    bin_.insert(bin_.end(), p, p + size);
    json_["bufferViews"].push_back(v);
    return static_cast<int>(json_["bufferViews"].size()) - 1;
  }
  template <class T>
  int View(const std::vector<T>& v, int stride = 0) {
    return View(v.data(), v.size() * sizeof(T), stride);
  }

  // A negative view leaves bufferView out, and a zero byteOffset is omitted rather than written.
  int Accessor(int view, int componentType, size_t count, const char* type, size_t byteOffset = 0) {
    nlohmann::ordered_json a{{"componentType", componentType}, {"count", count}, {"type", type}};
    if (view >= 0) a["bufferView"] = view;
    if (byteOffset != 0) a["byteOffset"] = byteOffset;
    json_["accessors"].push_back(a);
    return static_cast<int>(json_["accessors"].size()) - 1;
  }

  // A material whose base colour is the image `uri`.
  int Material(const std::string& uri) {
    json_["images"].push_back({{"uri", uri}});
    // The image, texture and material are appended together, each pointing at the entry just
    // added, so the returned material shows this uri.
    json_["textures"].push_back({{"source", json_["images"].size() - 1}});
    json_["materials"].push_back({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", json_["textures"].size() - 1}}}}}});
    return static_cast<int>(json_["materials"].size()) - 1;
  }

  // Attributes in the given order (name, accessor), kept in that order in the file; indices and
  // material -1 for none.
  void Primitive(const std::vector<std::pair<std::string, int>>& attributes, int indices = -1, int material = -1) {
    nlohmann::ordered_json p{{"attributes", nlohmann::ordered_json::object()}};
    // ordered_json keeps keys in insertion order, which keeps the attributes in the caller's
    // order.
    for (const auto& [name, accessor] : attributes) p["attributes"][name] = accessor;
    if (indices >= 0) p["indices"] = indices;
    if (material >= 0) p["material"] = material;
    json_["meshes"][0]["primitives"].push_back(p);
  }

  nlohmann::ordered_json& json() { return json_; }

  std::vector<uint8_t> Bytes() {
    // Copies are packed, so the builder is unchanged and Bytes can be called again after more
    // additions.
    nlohmann::ordered_json j = json_;
    std::vector<uint8_t> bin = bin_;
    while (bin.size() % 4 != 0) bin.push_back(0);
    // buffers is written only when there is binary data. Its byteLength is the unpadded size,
    // while the chunk below carries the padded bytes.
    if (!bin.empty()) j["buffers"] = nlohmann::ordered_json::array({{{"byteLength", bin_.size()}}});
    std::string text = j.dump();
    while (text.size() % 4 != 0) text.push_back(' ');
    // The text was padded with spaces, which JSON ignores, so the JSON chunk length is a multiple
    // of 4.
    std::vector<uint8_t> out;
    // Each 32-bit value is written little-endian, lowest byte first.
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // The total is a 12-byte file header, an 8-byte JSON chunk header and the text, plus 8 bytes
    // and the data for a binary chunk. TriangleGlb's data, padded to 104 bytes, adds 112.
    const uint32_t total = 12 + 8 + static_cast<uint32_t>(text.size()) + (bin.empty() ? 0 : 8 + static_cast<uint32_t>(bin.size()));
    // The file header is a fixed tag, version 2 and the total length. Each chunk then gets its
    // length and type tag before its bytes.
    u32(0x46546C67);
    u32(2);
    u32(total);
    u32(static_cast<uint32_t>(text.size()));
    u32(0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    // An empty binary chunk is left out entirely, matching the total above.
    if (!bin.empty()) {
      u32(static_cast<uint32_t>(bin.size()));
      u32(0x004E4942);
      out.insert(out.end(), bin.begin(), bin.end());
    }
    return out;
  }

 private:
  nlohmann::ordered_json json_;
  std::vector<uint8_t> bin_;
};

// A triangle: positions, normals and texture coordinates of three vertices, 16-bit indices.
inline std::vector<uint8_t> TriangleGlb(const std::string& picture = "", int primitives = 1) {
  GlbBuilder b;
  // The vertices sit at the origin and one unit along x and along y. All normals point along +z,
  // and the uv values repeat the position corners.
  const std::vector<float> pos = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::vector<float> nrm = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  const std::vector<float> uv = {0, 0, 1, 0, 0, 1};
  const std::vector<uint16_t> idx = {0, 1, 2};
  const int p = b.Accessor(b.View(pos), GlbBuilder::kFloat, 3, "VEC3");
  const int n = b.Accessor(b.View(nrm), GlbBuilder::kFloat, 3, "VEC3");
  // Three VEC2 elements span the six uv floats.
  const int t = b.Accessor(b.View(uv), GlbBuilder::kFloat, 3, "VEC2");
  const int i = b.Accessor(b.View(idx), GlbBuilder::kShort, 3, "SCALAR");
  // An empty picture means no material.
  const int m = picture.empty() ? -1 : b.Material(picture);
  // Every copy of the primitive shares the same accessors and material, so extra primitives add no
  // binary data.
  for (int k = 0; k < primitives; ++k) b.Primitive({{"POSITION", p}, {"NORMAL", n}, {"TEXCOORD_0", t}}, i, m);
  return b.Bytes();
}
