// GLB files to meshes on the CPU: axes, index order, attributes, and files that do not fit.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include "render/gltf_meshes.h"
#include "render/tests/glb_builder.h"

namespace {

// Parses the GLB bytes and records the attributes' file order in `order`, then converts the
// primitives using that order. A parse failure is reported as "parse: " plus the parser's message,
// and only when `why` is given. Conversion messages come straight from ConvertGltfPrimitives.
bool Convert(const std::vector<uint8_t>& glb, std::vector<GltfMesh>& out, std::string* why = nullptr) {
  tinygltf::Model m;
  // The texture coordinate tests below depend on this order: conversion uses it to choose the set
  // that comes later in the file.
  GlbAttributeOrder order;
  std::string error;
  if (!ParseGlb(glb.data(), glb.size(), m, &error, &order)) {
    if (why != nullptr) *why = "parse: " + error;
    return false;
  }
  return ConvertGltfPrimitives(m, out, why, &order);
}

}  // namespace

TEST(Gltf, FlipsZNormalisesNormalsAndTurnsTriangles) {
  GlbBuilder b;
  // Four vertices. The fourth, (1, 1, 1), is used only by the second triangle.
  const std::vector<float> pos = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 1, 1};
  // The normals have lengths 2, 0, 3 and 1. Each non-zero one must come out at unit length.
  const std::vector<float> nrm = {0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0};
  // Two triangles, (0, 1, 2) and (2, 1, 3). Conversion swaps the second and third index of each,
  // giving 0, 2, 1 and 2, 3, 1.
  const std::vector<uint16_t> idx = {0, 1, 2, 2, 1, 3};
  b.Primitive({{"POSITION", b.Accessor(b.View(pos), GlbBuilder::kFloat, 4, "VEC3")},
               {"NORMAL", b.Accessor(b.View(nrm), GlbBuilder::kFloat, 4, "VEC3")}},
              b.Accessor(b.View(idx), GlbBuilder::kShort, 6, "SCALAR"), b.Material("mdl_a.png"));
  std::vector<GltfMesh> out;
  std::string why;
  ASSERT_TRUE(Convert(b.Bytes(), out, &why)) << why;
  ASSERT_EQ(out.size(), 1u);
  const GltfMesh& m = out[0];
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.vertices[0].position.x, 1);
  EXPECT_EQ(m.vertices[0].position.y, 2);
  // Only z is negated: 3 becomes -3, while x and y pass unchanged.
  EXPECT_EQ(m.vertices[0].position.z, -3);
  EXPECT_EQ(m.vertices[0].normal.z, -1);  // (0, 0, 2) -> (0, 0, -1)
  EXPECT_EQ(m.vertices[1].normal.x, 0);   // a zero normal stays zero
  EXPECT_EQ(m.vertices[2].normal.x, 1);
  EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 2, 1, 2, 3, 1}));
  EXPECT_EQ(m.picture, "mdl_a.png");
  EXPECT_EQ(m.vertices[3].texcoord.x, 0);  // no texture coordinates: zero
}

TEST(Gltf, IndexSizesAndIncompleteTriangles) {
  struct Case {
    int type;
    std::vector<uint8_t> bytes;
    size_t count;
    std::vector<uint32_t> expected;
  };
  // Each case gives the raw index bytes, their component type and count, and the triangles
  // expected after the second and third index are swapped.
  const Case cases[] = {
      {GlbBuilder::kByte, {0, 1, 2, 3}, 4, {0, 2, 1}},  // the fourth index is no whole triangle
      {GlbBuilder::kShort, {0, 0, 1, 0, 2, 0}, 3, {0, 2, 1}},
      {GlbBuilder::kInt, {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 3, {2, 1, 0}},
      {5126, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3, {0, 0, 0}},  // another type: a triangle 0, 0, 0
      {GlbBuilder::kShort, {0, 0, 1, 0}, 2, {}},                      // two indices: none
  };
  for (const Case& c : cases) {
    GlbBuilder b;
    // Three vertices, all at 0.5, so every index from 0 to 2 is in range.
    const std::vector<float> pos(9, 0.5f);
    b.Primitive({{"POSITION", b.Accessor(b.View(pos), GlbBuilder::kFloat, 3, "VEC3")}},
                b.Accessor(b.View(c.bytes), c.type, c.count, "SCALAR"));
    std::vector<GltfMesh> out;
    std::string why;
    ASSERT_TRUE(Convert(b.Bytes(), out, &why)) << c.type << ": " << why;
    EXPECT_EQ(out[0].indices, c.expected) << c.type;
  }
}

TEST(Gltf, InterleavedViewAndTheLastTexcoord) {
  // One view of 32-byte vertices (position, normal, uv) read at its stride; a second texture
  // coordinate set listed after the first supplies the coordinates. No indices.
  std::vector<float> interleaved;
  // Each vertex is 8 floats (32 bytes): position (v, 0, v), normal (0, 1, 0) and uv (0.25v, 0.5).
  // Vertex 2 is therefore at (2, 0, 2), which becomes (2, 0, -2).
  for (int v = 0; v < 3; ++v)
    interleaved.insert(interleaved.end(), {float(v), 0, float(v), 0, 1, 0, 0.25f * v, 0.5f});
  const std::vector<float> uv1 = {0.9f, 0.1f, 0.8f, 0.2f, 0.7f, 0.3f};
  GlbBuilder b;
  // A stride of 32 with offsets 0, 12 and 24 makes the three accessors read position, normal and
  // uv out of the same vertex.
  const int view = b.View(interleaved, 32);
  b.Primitive({{"POSITION", b.Accessor(view, GlbBuilder::kFloat, 3, "VEC3", 0)},
               {"NORMAL", b.Accessor(view, GlbBuilder::kFloat, 3, "VEC3", 12)},
               {"TEXCOORD_0", b.Accessor(view, GlbBuilder::kFloat, 3, "VEC2", 24)},
               {"TEXCOORD_1", b.Accessor(b.View(uv1), GlbBuilder::kFloat, 3, "VEC2")}});
  std::vector<GltfMesh> out;
  std::string why;
  ASSERT_TRUE(Convert(b.Bytes(), out, &why)) << why;
  const GltfMesh& m = out[0];
  ASSERT_EQ(m.vertices.size(), 3u);
  EXPECT_TRUE(m.indices.empty());
  EXPECT_EQ(m.vertices[2].position.x, 2);
  EXPECT_EQ(m.vertices[2].position.z, -2);
  EXPECT_EQ(m.vertices[2].normal.y, 1);
  // Vertex 1 takes the second pair of uv1, (0.8, 0.2), not (0.25, 0.5) from TEXCOORD_0.
  EXPECT_FLOAT_EQ(m.vertices[1].texcoord.x, 0.8f);
  EXPECT_FLOAT_EQ(m.vertices[1].texcoord.y, 0.2f);
}

TEST(Gltf, TexcoordsAreReadInTheFilesOrder) {
  // The later set in the file supplies the coordinates, whatever its name sorts as.
  const std::vector<float> pos = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // Set `a` holds 0.1 everywhere and set `b` holds 0.7. `b` is always the second set listed.
  const std::vector<float> a = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, b = {0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f};
  const struct {
    const char* first;
    const char* second;
  } cases[] = {{"TEXCOORD_10", "TEXCOORD_2"}, {"TEXCOORD_2", "TEXCOORD_10"}, {"TEXCOORD_1", "TEXCOORD_0"}};
  for (const auto& c : cases) {
    GlbBuilder builder;
    const int p = builder.Accessor(builder.View(pos), GlbBuilder::kFloat, 3, "VEC3");
    const int first = builder.Accessor(builder.View(a), GlbBuilder::kFloat, 3, "VEC2");
    const int second = builder.Accessor(builder.View(b), GlbBuilder::kFloat, 3, "VEC2");
    // POSITION sits between the two sets, so the chosen set is the later one, not simply the one
    // next to POSITION.
    builder.Primitive({{c.first, first}, {"POSITION", p}, {c.second, second}});
    std::vector<GltfMesh> out;
    std::string why;
    ASSERT_TRUE(Convert(builder.Bytes(), out, &why)) << why;
    EXPECT_FLOAT_EQ(out[0].vertices[2].texcoord.x, 0.7f) << c.first << " then " << c.second;
  }
}

TEST(Gltf, FilesThatDoNotFitTheirBuffersAreRefused) {
  // Every case starts from a 36-byte view of three float VEC3s and a 6-byte view of three shorts.
  const std::vector<float> pos(9, 1.0f);
  const std::vector<uint16_t> idx = {0, 1, 2};
  struct Case {
    const char* what;
    void (*spoil)(GlbBuilder&, int posView, int idxView);
  };
  const Case cases[] = {
      {"accessor past its view", [](GlbBuilder& b, int v, int i) {
         // Four VEC3 floats need 48 bytes, but the view holds 36.
         b.Primitive({{"POSITION", b.Accessor(v, GlbBuilder::kFloat, 4, "VEC3")}}, b.Accessor(i, GlbBuilder::kShort, 3, "SCALAR"));
       }},
      {"offset past its view", [](GlbBuilder& b, int v, int) {
         // An offset of 8 plus 36 bytes of data ends 8 bytes past the view.
         b.Primitive({{"POSITION", b.Accessor(v, GlbBuilder::kFloat, 3, "VEC3", 8)}});
       }},
      {"view past its buffer", [](GlbBuilder& b, int v, int) {
         // The view now claims 4000 bytes, more than its buffer holds.
         b.json()["bufferViews"][v]["byteLength"] = 4000;
         b.Primitive({{"POSITION", b.Accessor(v, GlbBuilder::kFloat, 3, "VEC3")}});
       }},
      {"stride below the element", [](GlbBuilder& b, int v, int) {
         // A stride of 4 is smaller than one 12-byte VEC3 of floats.
         b.json()["bufferViews"][v]["byteStride"] = 4;
         b.Primitive({{"POSITION", b.Accessor(v, GlbBuilder::kFloat, 3, "VEC3")}});
       }},
      {"position not float", [](GlbBuilder& b, int v, int) {
         b.Primitive({{"POSITION", b.Accessor(v, GlbBuilder::kShort, 3, "VEC3")}});
       }},
      {"position of two components", [](GlbBuilder& b, int v, int) {
         b.Primitive({{"POSITION", b.Accessor(v, GlbBuilder::kFloat, 3, "VEC2")}});
       }},
      {"index naming no vertex", [](GlbBuilder& b, int v, int) {
         // Index 3 names a fourth vertex, but only vertices 0 to 2 exist.
         const std::vector<uint16_t> far = {0, 1, 3};
         b.Primitive({{"POSITION", b.Accessor(v, GlbBuilder::kFloat, 3, "VEC3")}},
                     b.Accessor(b.View(far), GlbBuilder::kShort, 3, "SCALAR"));
       }},
      {"indices past their view", [](GlbBuilder& b, int v, int i) {
         // Three 4-byte indices need 12 bytes, but the view holds 6.
         b.Primitive({{"POSITION", b.Accessor(v, GlbBuilder::kFloat, 3, "VEC3")}}, b.Accessor(i, GlbBuilder::kInt, 3, "SCALAR"));
       }},
      {"vertex count beyond reason", [](GlbBuilder& b, int v, int) {
         b.Primitive({{"POSITION", b.Accessor(v, GlbBuilder::kFloat, 3, "VEC3")},
                      {"JOINTS_0", b.Accessor(-1, GlbBuilder::kShort, size_t{1} << 30, "VEC4")}});
       }},
  };
  for (const Case& c : cases) {
    GlbBuilder b;
    const int v = b.View(pos), i = b.View(idx);
    // A good primitive first: the whole file is refused, not just the broken one.
    b.Primitive({{"POSITION", b.Accessor(v, GlbBuilder::kFloat, 3, "VEC3")}}, b.Accessor(i, GlbBuilder::kShort, 3, "SCALAR"));
    // Adds the broken part after the good primitive. In the view cases it alters a view the good
    // primitive also reads.
    c.spoil(b, v, i);
    std::vector<GltfMesh> out;
    std::string why;
    EXPECT_FALSE(Convert(b.Bytes(), out, &why)) << c.what;
    // Nothing is returned for the good primitive either.
    EXPECT_TRUE(out.empty()) << c.what;
  }
}

TEST(Gltf, NothingOutsideTheFileIsRead) {
  // A buffer named by a path is never opened; a picture keeps its name (the loader judges it).
  GlbBuilder b;
  // Replaces the buffer list with a buffer named by a path. ParseGlb must refuse it rather than
  // read the file.
  b.json()["buffers"] = nlohmann::ordered_json::array({{{"uri", "/etc/hostname"}, {"byteLength", 4}}});
  tinygltf::Model m;
  std::string error;
  const std::vector<uint8_t> bytes = b.Bytes();
  EXPECT_FALSE(ParseGlb(bytes.data(), bytes.size(), m, &error));

  std::vector<GltfMesh> out;
  std::string why;
  // The picture name comes back exactly as written, "../" included.
  ASSERT_TRUE(Convert(TriangleGlb("../../secret.png"), out, &why)) << why;
  EXPECT_EQ(out[0].picture, "../../secret.png");

  // Eight bytes: the magic and version 2, with no length and no chunks.
  const std::vector<uint8_t> junk = {'g', 'l', 'T', 'F', 2, 0, 0, 0};
  EXPECT_FALSE(ParseGlb(junk.data(), junk.size(), m, &error));
  EXPECT_FALSE(ParseGlb(nullptr, 0, m, &error));
}
