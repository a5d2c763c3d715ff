// The device and context on the recording backend: validation, lifetime and what reaches the
// backend.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gpu/recording.h"

using namespace gpu;

namespace {

// Each test gets a fresh 64x32 device, context and swap chain plus the recording backend behind
// the device, whose logged calls the assertions read; TearDown releases them in the reverse order
// of their creation.
class RecordingDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    SwapChainDesc d;
    d.width = 64;
    d.height = 32;
    ASSERT_EQ(CreateRecordingDeviceAndSwapChain(&d, &device, &context, &swapChain), S_OK);
    // A null backend fails SetUp, so no test body runs without one to inspect.
    rec = RecordingBackendOf(device);
    ASSERT_NE(rec, nullptr);
  }
  void TearDown() override {
    SafeRelease(swapChain);
    SafeRelease(context);
    SafeRelease(device);
  }
  Device* device = nullptr;
  DeviceContext* context = nullptr;
  SwapChain* swapChain = nullptr;
  RecordingBackend* rec = nullptr;
};

// The vertex program the layout and draw tests use: it reads a_POSITION, a_TEXCOORD and
// a_INSTANCE_WORLD1 and has no NORMAL input. The full layout is accepted without an a_COMMENTED
// element, which shows that the input after the // is not treated as one.
const char kVs[] =
    "#version 450\n"
    "layout(location = 0) in vec3 a_POSITION;\n"
    "layout(location = 1) in vec2 a_TEXCOORD;  // in vec4 a_COMMENTED;\n"
    "layout(location = 2) in vec4 a_INSTANCE_WORLD1;\n"
    "void main() { gl_Position = vec4(a_POSITION, 1); }\n";

}  // namespace

TEST_F(RecordingDevice, BufferRulesAndContents) {
  Buffer* b = nullptr;
  BufferDesc d;
  d.byteWidth = 100;
  d.bindFlags = BIND_CONSTANT_BUFFER;
  EXPECT_EQ(device->CreateBuffer(&d, nullptr, &b), E_INVALIDARG);  // not a multiple of 16
  d.byteWidth = 96;
  d.usage = Usage::Dynamic;
  EXPECT_EQ(device->CreateBuffer(&d, nullptr, &b), E_INVALIDARG);  // dynamic without CPU write
  d.cpuAccessFlags = CPU_ACCESS_WRITE;
  ASSERT_EQ(device->CreateBuffer(&d, nullptr, &b), S_OK);
  EXPECT_EQ(b->contents(), std::vector<uint8_t>(96, 0));  // zero-filled

  MappedSubresource m;
  // WriteDiscard on the dynamic buffer with CPU write access; while it stays mapped, a second Map
  // of the same buffer is refused.
  ASSERT_EQ(context->Map(b, 0, MapType::WriteDiscard, 0, &m), S_OK);
  static_cast<uint8_t*>(m.data)[5] = 7;
  EXPECT_EQ(context->Map(b, 0, MapType::WriteDiscard, 0, &m), E_FAIL);  // already mapped
  // After Unmap the written byte shows in contents, and exactly one Upload whose target is b has
  // been recorded.
  context->Unmap(b, 0);
  EXPECT_EQ(b->contents()[5], 7);
  ASSERT_EQ(rec->Of(RecordedCall::Upload).size(), 1u);
  EXPECT_EQ(rec->Of(RecordedCall::Upload)[0]->target, b);

  // Default-usage constant buffers are updated whole, never mapped.
  Buffer* def = nullptr;
  d.usage = Usage::Default;
  d.cpuAccessFlags = 0;
  ASSERT_EQ(device->CreateBuffer(&d, nullptr, &def), S_OK);
  // Mapping the Default-usage buffer is refused; UpdateSubresource with no box and zero pitches
  // then replaces all 96 bytes.
  EXPECT_EQ(context->Map(def, 0, MapType::WriteDiscard, 0, &m), E_INVALIDARG);
  std::vector<uint8_t> data(96, 3);
  context->UpdateSubresource(def, 0, nullptr, data.data(), 0, 0);
  EXPECT_EQ(def->contents(), data);
  SafeRelease(def);
  SafeRelease(b);
}

TEST_F(RecordingDevice, TexturesAndViewsFollowTheFormatRules) {
  Texture2DDesc t;
  t.width = 16;
  t.height = 16;
  t.format = Format::R24G8_TYPELESS;
  t.bindFlags = BIND_DEPTH_STENCIL | BIND_SHADER_RESOURCE;
  Texture2D* depth = nullptr;
  ASSERT_EQ(device->CreateTexture2D(&t, nullptr, &depth), S_OK);
  DepthStencilView* dsv = nullptr;
  ShaderResourceView* srv = nullptr;
  EXPECT_EQ(device->CreateShaderResourceView(depth, nullptr, &srv), E_INVALIDARG);  // typeless needs a format
  ShaderResourceViewDesc sd;
  sd.format = Format::R24_UNORM_X8_TYPELESS;
  sd.dimension = ViewDimension::Texture2D;
  // R24_UNORM_X8_TYPELESS gives a readable view of the typeless R24G8 depth texture.
  // D24_UNORM_S8_UINT is accepted for its depth view, while D32_FLOAT does not fit it and is
  // refused.
  EXPECT_EQ(device->CreateShaderResourceView(depth, &sd, &srv), S_OK);
  DepthStencilViewDesc dd;
  dd.format = Format::D24_UNORM_S8_UINT;
  dd.dimension = ViewDimension::Texture2D;
  EXPECT_EQ(device->CreateDepthStencilView(depth, &dd, &dsv), S_OK);
  dd.format = Format::D32_FLOAT;
  DepthStencilView* wrong = nullptr;
  EXPECT_EQ(device->CreateDepthStencilView(depth, &dd, &wrong), E_INVALIDARG);

  // A cube needs six square faces; its default view is a cube.
  Texture2DDesc c;
  c.width = c.height = 8;
  c.arraySize = 5;
  c.format = Format::R8G8B8A8_UNORM;
  c.bindFlags = BIND_SHADER_RESOURCE;
  c.miscFlags = MISC_TEXTURECUBE;
  Texture2D* cube = nullptr;
  // Five slices with MISC_TEXTURECUBE are refused; six are accepted.
  EXPECT_EQ(device->CreateTexture2D(&c, nullptr, &cube), E_INVALIDARG);
  c.arraySize = 6;
  ASSERT_EQ(device->CreateTexture2D(&c, nullptr, &cube), S_OK);
  ShaderResourceView* cubeView = nullptr;
  ASSERT_EQ(device->CreateShaderResourceView(cube, nullptr, &cubeView), S_OK);
  // With no view desc, the view covers the whole cube: TextureCube dimension and six slices.
  EXPECT_EQ(cubeView->range().dimension, ViewDimension::TextureCube);
  EXPECT_EQ(cubeView->range().sliceCount, 6u);

  // Formats GL cannot hold and missing bindings are refused.
  Texture2DDesc yuv = c;
  yuv.arraySize = 1;
  yuv.miscFlags = 0;
  yuv.format = Format::NV12;
  Texture2D* bad = nullptr;
  EXPECT_EQ(device->CreateTexture2D(&yuv, nullptr, &bad), E_INVALIDARG);
  RenderTargetView* rtv = nullptr;
  // The cube is bound only as a shader resource, so a render target view of it is refused.
  EXPECT_EQ(device->CreateRenderTargetView(cube, nullptr, &rtv), E_INVALIDARG);

  // Views keep their texture alive.
  int live = device->liveObjects();
  SafeRelease(cube);
  EXPECT_EQ(device->liveObjects(), live);
  SafeRelease(cubeView);
  EXPECT_EQ(device->liveObjects(), live - 2);
  SafeRelease(srv);
  SafeRelease(dsv);
  SafeRelease(depth);
}

TEST_F(RecordingDevice, InputLayoutMatchesTheVertexProgram) {
  const InputElementDesc full[] = {
      {"POSITION", 0, Format::R32G32B32_FLOAT, 0, 0, InputClassification::PerVertex, 0},
      {"NORMAL", 0, Format::R32G32B32_FLOAT, 0, kAppendAlignedElement, InputClassification::PerVertex, 0},
      {"TEXCOORD", 0, Format::R32G32_FLOAT, 0, kAppendAlignedElement, InputClassification::PerVertex, 0},
      {"INSTANCE_WORLD", 1, Format::R32G32B32A32_FLOAT, 1, 16, InputClassification::PerInstance, 1},
  };
  InputLayout* layout = nullptr;
  // sizeof kVs - 1 leaves the terminating null out of the source length; lastError is streamed so
  // that a failure prints the device's reason.
  ASSERT_EQ(device->CreateInputLayout(full, 4, kVs, sizeof kVs - 1, &layout), S_OK) << device->lastError();
  ASSERT_EQ(layout->elements().size(), 4u);
  EXPECT_EQ(layout->elements()[2].offset, 24u);       // appended after two float3
  EXPECT_EQ(layout->elements()[1].location, -1);      // NORMAL is not read
  // The semantic name and index are joined as INSTANCE_WORLD plus 1, matching a_INSTANCE_WORLD1 in
  // the program.
  EXPECT_EQ(layout->elements()[3].semantic, "INSTANCE_WORLD1");
  EXPECT_TRUE(layout->elements()[3].perInstance);
  SafeRelease(layout);
  // Missing an input the program reads.
  EXPECT_EQ(device->CreateInputLayout(full, 2, kVs, sizeof kVs - 1, &layout), E_INVALIDARG);
  EXPECT_NE(device->lastError().find("TEXCOORD"), std::string::npos);
}

TEST_F(RecordingDevice, DrawsNeedAProgramAndATopology) {
  VertexShader* vs = nullptr;
  ASSERT_EQ(device->CreateVertexShader(kVs, sizeof kVs - 1, &vs), S_OK);
  PixelShader* wrongStage = nullptr;
  context->Draw(3, 0);  // no program: skipped
  context->VSSetShader(vs);
  context->Draw(3, 0);  // no topology: skipped
  context->IASetPrimitiveTopology(Topology::TriangleList);
  context->Draw(3, 0);
  context->DrawIndexed(3, 0, 0);  // no index buffer: skipped
  // Of the four draws, only the one with both a program and a topology reaches the backend, and
  // its first shader slot holds vs.
  ASSERT_EQ(rec->Of(RecordedCall::Draw).size(), 1u);
  EXPECT_EQ(rec->Of(RecordedCall::Draw)[0]->shaders[0], vs);
  context->SetShader(Stage::Pixel, vs);  // a vertex program in the pixel stage unbinds it
  EXPECT_FALSE(context->state().stage(Stage::Pixel).shader);
  (void)wrongStage;

  // Bound objects stay alive until unbound; ClearState drops them. Creations are counted
  // whether or not the object is still alive.
  int live = device->liveObjects();
  const uint64_t created = device->createdObjects();
  SafeRelease(vs);
  EXPECT_EQ(device->liveObjects(), live);
  context->ClearState();
  EXPECT_EQ(device->liveObjects(), live - 1);
  EXPECT_EQ(device->createdObjects(), created);
}

TEST_F(RecordingDevice, TheLogHoldsWhatADrawFoundBoundUnlessItIsOff) {
  VertexShader* vs = nullptr;
  ASSERT_EQ(device->CreateVertexShader(kVs, sizeof kVs - 1, &vs), S_OK);
  BufferDesc d;
  d.byteWidth = 16;
  d.bindFlags = BIND_CONSTANT_BUFFER;
  Buffer* cb = nullptr;
  ASSERT_EQ(device->CreateBuffer(&d, nullptr, &cb), S_OK);
  context->VSSetShader(vs);
  context->SetConstantBuffers(Stage::Pixel, 13, 1, &cb);  // the last slot of the last stage but one
  context->IASetPrimitiveTopology(Topology::TriangleList);
  context->Draw(3, 0);
  ASSERT_EQ(rec->calls.size(), 1u);
  // The logged draw lists the objects bound at that moment: the vertex program, then cb from the
  // pixel stage's slot 13.
  EXPECT_EQ(rec->calls[0].bound, (std::vector<const Object*>{vs, cb}));

  // With logging off, neither the second draw nor Present adds an entry to calls.
  rec->logCalls = false;
  context->Draw(3, 0);
  EXPECT_EQ(swapChain->Present(1, 0), S_OK);
  Buffer* more = nullptr;
  const uint64_t created = device->createdObjects();
  ASSERT_EQ(device->CreateBuffer(&d, nullptr, &more), S_OK);
  EXPECT_EQ(device->createdObjects(), created + 1);  // objects are still counted
  EXPECT_EQ(rec->calls.size(), 1u);
  context->ClearState();
  SafeRelease(more);
  SafeRelease(cb);
  SafeRelease(vs);
}

TEST_F(RecordingDevice, NoGpuClock) {
  Query* q = nullptr;
  QueryDesc d;
  // Query creation is not implemented on this backend and leaves q null.
  EXPECT_EQ(device->CreateQuery(&d, &q), E_NOTIMPL);
  EXPECT_EQ(q, nullptr);
}

TEST_F(RecordingDevice, SwapChainBackBufferAndPresent) {
  Texture2D* back = nullptr;
  // Buffer 0 is the back buffer, with the width from the swap-chain desc, R8G8B8A8_UNORM format
  // and render-target binding; index 1 is refused.
  ASSERT_EQ(swapChain->GetBuffer(0, &back), S_OK);
  EXPECT_EQ(back->width(), 64u);
  EXPECT_EQ(back->format(), Format::R8G8B8A8_UNORM);
  EXPECT_NE(back->bindFlags() & BIND_RENDER_TARGET, 0u);
  EXPECT_EQ(swapChain->Present(1, 0), S_OK);
  EXPECT_EQ(rec->Of(RecordedCall::Present).size(), 1u);
  SafeRelease(back);
  Texture2D* none = nullptr;
  EXPECT_EQ(swapChain->GetBuffer(1, &none), E_INVALIDARG);
}
