// Models loaded on the recording backend: handles, buffers, shared pictures, bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gpu/recording.h"
#include "platform/sys/debug_output.h"
#include "platform/texio/tests/picture_files.h"
#include "render/dxsystem_dx11.h"
#include "render/model_loader.h"
#include "render/pictures.h"
#include "render/settings_record.h"
#include "render/tests/glb_builder.h"
#include "tests/support/temp_folder.h"

namespace {

// Uses a 16x16 recording device as the model device and as the picture device, with RGBA8 and
// g_renderLock. Debug output is collected in `log` so failures can be checked.
class Models : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSaveDataDefaults(RendererRecord());
    gpu::SwapChainDesc sc;
    sc.width = sc.height = 16;
    ASSERT_EQ(gpu::CreateRecordingDeviceAndSwapChain(&sc, &device, &context, &swapChain), gpu::S_OK);
    g_pDXSystem = new dxsystem_dx11();
    g_pDXSystem->m_pDevice = device;
    SetPictureDevice({device, gpu::Format::R8G8B8A8_UNORM, &g_renderLock});
    SetDebugOutputSink([this](const std::string& s) { log += s; });
  }
  void TearDown() override {
    SetDebugOutputSink({});
    // Meshes are released and the list cleared before the device pointer is dropped and the device
    // released.
    ReleaseMeshObjects();
    ClearMeshList();
    g_pDXSystem->m_pDevice = nullptr;
    delete g_pDXSystem;
    g_pDXSystem = nullptr;
    SetPictureDevice({});
    gpu::SafeRelease(swapChain);
    gpu::SafeRelease(context);
    gpu::SafeRelease(device);
  }
  // Writes into the temporary folder's data directory and returns the full path.
  std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteBytes(folder.data() + name, bytes);
    return folder.data() + name;
  }
  // Returns the k-th mesh of a model, found by adding k to the model's firstMesh in MeshStore.
  const MeshRecord& Mesh(int handle, int k = 0) {
    return MeshStore()[g_pDXSystem->modelList[handle].firstMesh + k];
  }

  TempExeFolder folder;
  std::string log;
  gpu::Device* device = nullptr;
  gpu::DeviceContext* context = nullptr;
  gpu::SwapChain* swapChain = nullptr;
};

std::vector<uint8_t> NoIndicesGlb() {
  GlbBuilder b;
  // Six vertices with no index accessor.
  const std::vector<float> pos = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 2, 0, 3, 3, 0};
  b.Primitive({{"POSITION", b.Accessor(b.View(pos), GlbBuilder::kFloat, 6, "VEC3")}});
  return b.Bytes();
}

}  // namespace

TEST_F(Models, EveryLoadTakesTheNextHandle) {
  GlbBuilder broken;
  const std::vector<float> pos(9, 0);
  // Index 7 names no vertex, so this file fails to convert.
  const std::vector<uint16_t> far = {0, 1, 7};
  broken.Primitive({{"POSITION", broken.Accessor(broken.View(pos), GlbBuilder::kFloat, 3, "VEC3")}},
                   broken.Accessor(broken.View(far), GlbBuilder::kShort, 3, "SCALAR"));
  // Every LoadModel call, failed or not, appends one entry to modelList. The empty name succeeds
  // but adds no meshes.
  EXPECT_TRUE(LoadModel(""));
  EXPECT_FALSE(LoadModel(folder.data() + "missing.glb"));
  EXPECT_FALSE(LoadModel(Put("junk.glb", {1, 2, 3, 4, 5, 6, 7, 8})));
  EXPECT_FALSE(LoadModel(Put("broken.glb", broken.Bytes())));
  EXPECT_TRUE(LoadModel(Put("tri.glb", TriangleGlb())));
  EXPECT_TRUE(LoadModel(Put("strip.glb", NoIndicesGlb())));
  const std::vector<ModelRange>& models = g_pDXSystem->modelList;
  ASSERT_EQ(models.size(), 6u);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(models[j].firstMesh, models[j].endMesh) << j;
  EXPECT_EQ(models[4].endMesh - models[4].firstMesh, 1);
  // Mesh ranges follow one another with no gaps.
  EXPECT_EQ(models[5].firstMesh, models[4].endMesh);

  const MeshRecord& tri = Mesh(4);
  EXPECT_EQ(tri.vertexCount, 3u);
  EXPECT_EQ(tri.indexCount, 3u);
  ASSERT_NE(tri.vertexBuffer, nullptr);
  // The vertices, then room (zeros) for a tangent and binormal read after the last one.
  EXPECT_EQ(tri.vertexBuffer->desc().byteWidth, 3 * 32 + kVertexBufferTail);
  const std::vector<uint8_t>& uploaded = tri.vertexBuffer->contents();
  ASSERT_EQ(uploaded.size(), 3 * 32 + kVertexBufferTail);
  EXPECT_EQ(std::memcmp(uploaded.data(), tri.vertices.data(), 3 * 32), 0);
  EXPECT_TRUE(std::all_of(uploaded.begin() + 3 * 32, uploaded.end(), [](uint8_t b) { return b == 0; }));
  ASSERT_NE(tri.indexBuffer, nullptr);
  // 3 indices of 4 bytes each make 12: indices are uploaded as 32-bit.
  EXPECT_EQ(tri.indexBuffer->desc().byteWidth, 12u);
  EXPECT_EQ(tri.indices, (std::vector<uint32_t>{0, 2, 1}));
  EXPECT_EQ(std::memcmp(tri.indexBuffer->contents().data(), tri.indices.data(), 12), 0);

  const MeshRecord& strip = Mesh(5);
  EXPECT_EQ(strip.indexBuffer, nullptr);
  EXPECT_EQ(strip.indexCount, 0u);
  EXPECT_EQ(strip.vertexCount, 6u);
}

TEST_F(Models, PicturesAreSharedWithinOneModelOnly) {
  // A 1x1 opaque red PNG in the data folder.
  Put("__pic.png", EncodePng(1, 1, {255, 0, 0, 255}));
  // Two meshes, both naming "__pic.png", as Mesh(0, 1) below shows.
  const std::string twice = Put("twice.glb", TriangleGlb("__pic.png", 2));
  ASSERT_TRUE(LoadModel(twice));
  ASSERT_TRUE(LoadModel(twice));
  ASSERT_NE(Mesh(0, 0).textureView, nullptr);
  EXPECT_EQ(Mesh(0, 0).textureView, Mesh(0, 1).textureView);
  EXPECT_NE(Mesh(1, 0).textureView, Mesh(0, 0).textureView);  // loaded again for the next model
  EXPECT_EQ(Mesh(1, 0).textureView, Mesh(1, 1).textureView);

  // A name with a path never reaches the archive; a missing picture leaves the mesh untextured.
  ASSERT_TRUE(LoadModel(Put("escape.glb", TriangleGlb("../__pic.png"))));
  ASSERT_TRUE(LoadModel(Put("absent.glb", TriangleGlb("__absent.png"))));
  EXPECT_EQ(Mesh(2).textureView, nullptr);
  EXPECT_EQ(Mesh(3).textureView, nullptr);
  EXPECT_NE(log.find("Failed to load texture: ../__pic.png\n"), std::string::npos);
  EXPECT_NE(log.find("Failed to load texture: __absent.png\n"), std::string::npos);
}

TEST_F(Models, WithHdrOnePictureServesItsPngAndJpegNames) {
  // With hdr on and a half-float picture device, only "mdl_wood.hdr" exists. The meshes naming
  // ".png" and ".jpg" both get a view, and it is the same one.
  RendererRecord().hdr = 1;
  SetPictureDevice({device, gpu::Format::R16G16B16A16_FLOAT, &g_renderLock});
  Put("mdl_wood.hdr", EncodeHdr(1, 1, {0.5f, 0.25f, 0.1f}));
  GlbBuilder b;
  const std::vector<float> pos(9, 0);
  const int p = b.Accessor(b.View(pos), GlbBuilder::kFloat, 3, "VEC3");
  b.Primitive({{"POSITION", p}}, -1, b.Material("mdl_wood.png"));
  b.Primitive({{"POSITION", p}}, -1, b.Material("mdl_wood.jpg"));
  ASSERT_TRUE(LoadModel(Put("wood.glb", b.Bytes())));
  ASSERT_NE(Mesh(0, 0).textureView, nullptr);
  EXPECT_EQ(Mesh(0, 0).textureView, Mesh(0, 1).textureView);
}

TEST_F(Models, AMeshWhoseBufferCannotBeMadeIsLeftOut) {
  // The vertex buffer is made and the index buffer fails. The model keeps its entry but gets an
  // empty range, and LoadModel returns false.
  gpu::RecordingBackendOf(device)->buffersBeforeFailure = 1;  // the vertex buffer, then no more
  EXPECT_FALSE(LoadModel(Put("tri.glb", TriangleGlb())));
  ASSERT_EQ(g_pDXSystem->modelList.size(), 1u);
  EXPECT_EQ(g_pDXSystem->modelList[0].firstMesh, g_pDXSystem->modelList[0].endMesh);
  EXPECT_NE(log.find("Failed to create index buffer.\n"), std::string::npos);
}

TEST_F(Models, BoundsOfAPlacedModel) {
  ASSERT_TRUE(LoadModel(Put("tri.glb", TriangleGlb())));  // (0,0,0), (1,0,0), (0,1,0)
  ASSERT_TRUE(LoadModel(""));
  OccluderBox box;
  // The triangle spans 0..1 in x and y and 0 in z, so the centre is (0.5, 0.5, 0) plus the
  // placement, giving (10.5, 20.5, 30). The half extents are (0.5, 0.5, 0).
  GetModelBoundsCenter(&box, 0, {10, 20, 30, 1});
  EXPECT_FLOAT_EQ(box.centre.x, 10.5f);
  EXPECT_FLOAT_EQ(box.centre.y, 20.5f);
  EXPECT_FLOAT_EQ(box.centre.z, 30.0f);
  EXPECT_FLOAT_EQ(box.halfExtents.x, 0.5f);
  EXPECT_FLOAT_EQ(box.halfExtents.z, 0.0f);
  // The box axes stay aligned with the world axes.
  EXPECT_EQ(box.axis[1].y, 1.0f);

  GetModelBoundsCenter(&box, 1, {4, 5, 6, 1});  // no vertices: a box nothing cuts
  EXPECT_FLOAT_EQ(box.centre.x, 4.0f);
  // The half extents are negative infinity.
  EXPECT_TRUE(std::isinf(box.halfExtents.y) && box.halfExtents.y < 0);

  // Handle 2 is past the two loaded models, and -1 is below them. Neither touches the box, so the
  // 99 survives.
  box.centre.x = 99;
  GetModelBoundsCenter(&box, 2, {0, 0, 0, 1});
  GetModelBoundsCenter(&box, -1, {0, 0, 0, 1});
  EXPECT_EQ(box.centre.x, 99.0f);
}
