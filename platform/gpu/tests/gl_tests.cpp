// The GL backend drawing for real, headless at small sizes: what each draw leaves in the target.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/gpu/gpu.h"
#include "platform/gpu/render_lock.h"
#include "platform/window/window.h"
#include "tests/support/time_scale.h"

using namespace gpu;

namespace {

// Every test renders into a 32 x 16 target, and At indexes its pixels as y * kW + x.
constexpr uint32_t kW = 32, kH = 16;

struct Rgba {
  uint8_t r, g, b, a;
};

// SetUp builds a hidden window, a device and swap chain the size of the target, a render target
// view of back buffer 0 and a full viewport, and binds that target. TearDown releases in reverse
// order, closing the window last.
class GlDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window = win::CreateHiddenWindow(kW, kH, &error);
    // An ASSERT in SetUp stops the test before its body runs.
    ASSERT_NE(window, nullptr) << error;
    SwapChainDesc d;
    d.width = kW;
    d.height = kH;
    ASSERT_EQ(CreateDeviceAndSwapChain(window.get(), &d, &device, &ctx, &swapChain), S_OK);
    ASSERT_EQ(swapChain->GetBuffer(0, &back), S_OK);
    ASSERT_EQ(device->CreateRenderTargetView(back, nullptr, &rtv), S_OK);
    Viewport vp{0, 0, kW, kH, 0, 1};
    ctx->RSSetViewports(1, &vp);
    ctx->OMSetRenderTargets(1, &rtv, nullptr);
  }
  void TearDown() override {
    SafeRelease(rtv);
    SafeRelease(back);
    SafeRelease(swapChain);
    SafeRelease(ctx);
    SafeRelease(device);
    window.reset();
  }

  // Creates a program through any Device creator with the (source, length, out) shape; the length
  // leaves the terminator out, and on failure the expectation records lastError and null is
  // returned.
  template <class T>
  T* Program(const char* src, HRESULT (Device::*make)(const void*, size_t, T**)) {
    T* s = nullptr;
    EXPECT_EQ((device->*make)(src, std::strlen(src), &s), S_OK) << device->lastError();
    return s;
  }
  // Null data creates the buffer without initial contents; misc and stride are only needed for
  // structured buffers.
  Buffer* MakeBuffer(uint32_t bind, const void* data, uint32_t size, uint32_t misc = 0, uint32_t stride = 0) {
    BufferDesc d;
    d.byteWidth = size;
    d.bindFlags = bind;
    d.miscFlags = misc;
    d.structureByteStride = stride;
    SubresourceData init{data, 0, 0};
    Buffer* b = nullptr;
    EXPECT_EQ(device->CreateBuffer(&d, data != nullptr ? &init : nullptr, &b), S_OK) << device->lastError();
    return b;
  }
  // Reads mip 0 and regroups its bytes four at a time, so it suits only 32-bit RGBA-ordered
  // targets.
  std::vector<Rgba> Pixels(Texture2D* t) {
    std::vector<uint8_t> raw;
    EXPECT_TRUE(ctx->ReadTexture2D(t, 0, raw));
    std::vector<Rgba> out(raw.size() / 4);
    std::memcpy(out.data(), raw.data(), out.size() * 4);
    return out;
  }
  // Row-major with row 0 first; w defaults to the target width.
  Rgba At(const std::vector<Rgba>& p, uint32_t x, uint32_t y, uint32_t w = kW) { return p[y * w + x]; }

  std::unique_ptr<win::GameWindow> window;
  Device* device = nullptr;
  DeviceContext* ctx = nullptr;
  SwapChain* swapChain = nullptr;
  Texture2D* back = nullptr;
  RenderTargetView* rtv = nullptr;
};

// Positions straight from a constant array, colour from a constant buffer of the pixel stage.
const char kVsPositions[] = R"(#version 450
layout(location = 0) in vec2 a_POSITION;
void main() { gl_Position = vec4(a_POSITION, 0.5, 1); }
)";
// Reads its colour from a uniform block at binding 1, so the tests bind it as constant buffer slot
// 1 of the pixel stage.
const char kPsColour[] = R"(#version 450
layout(std140, binding = 1) uniform cbColour { vec4 colour; };
layout(location = 0) out vec4 o;
void main() { o = colour; }
)";

}  // namespace

TEST_F(GlDevice, ClearDrawWindingAndTopRowFirst) {
  const float red[4] = {1, 0, 0, 1};
  // A clear alone must reach every pixel.
  ctx->ClearRenderTargetView(rtv, red);
  std::vector<Rgba> p = Pixels(back);
  ASSERT_EQ(p.size(), kW * kH);
  EXPECT_EQ(At(p, 5, 5).r, 255);
  EXPECT_EQ(At(p, 5, 5).g, 0);

  // Two triangles over the upper half of clip space (y > 0): clockwise on the screen, so the
  // default culling (back faces) keeps them; they must land in the first rows.
  const float upper[] = {-1, 0, -1, 1, 1, 1, -1, 0, 1, 1, 1, 0};
  // This triangle lies in the lower half of clip space and winds the other way.
  const float ccw[] = {-1, -1, 1, -1, -1, 0};  // counter-clockwise: culled
  Buffer* vb = MakeBuffer(BIND_VERTEX_BUFFER, upper, sizeof upper);
  Buffer* vb2 = MakeBuffer(BIND_VERTEX_BUFFER, ccw, sizeof ccw);
  const float green[4] = {0, 1, 0, 1};
  Buffer* cb = MakeBuffer(BIND_CONSTANT_BUFFER, green, 16);
  auto* vs = Program(kVsPositions, &Device::CreateVertexShader);
  auto* ps = Program(kPsColour, &Device::CreatePixelShader);
  // POSITION pairs with a_POSITION in kVsPositions; two 32-bit floats make the 8-byte stride set
  // below.
  InputElementDesc e{"POSITION", 0, Format::R32G32_FLOAT, 0, 0, InputClassification::PerVertex, 0};
  InputLayout* layout = nullptr;
  // The size leaves the terminator out.
  ASSERT_EQ(device->CreateInputLayout(&e, 1, kVsPositions, sizeof kVsPositions - 1, &layout), S_OK);
  ctx->VSSetShader(vs);
  ctx->PSSetShader(ps);
  // Slot 1 matches binding = 1 in kPsColour.
  ctx->SetConstantBuffers(Stage::Pixel, 1, 1, &cb);
  ctx->IASetInputLayout(layout);
  uint32_t stride = 8, offset = 0;
  ctx->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
  ctx->IASetPrimitiveTopology(Topology::TriangleList);
  // Six vertices, two triangles.
  ctx->Draw(6, 0);
  ctx->IASetVertexBuffers(0, 1, &vb2, &stride, &offset);
  ctx->Draw(3, 0);
  p = Pixels(back);
  // Pixel row 2 is near the top, where clip y is highest.
  EXPECT_EQ(At(p, 3, 2).g, 255) << "upper half drawn in the first rows";
  EXPECT_EQ(At(p, 3, kH - 2).r, 255) << "the culled triangle left the lower half red";
  EXPECT_EQ(At(p, 3, kH - 2).g, 0);

  // The constant buffer bound to another stage's register does not reach the pixel program.
  ctx->SetConstantBuffers(Stage::Pixel, 1, 1, nullptr);
  // The buffer moves to slot 1 of the vertex stage while slot 1 of the pixel stage has been
  // cleared, so the pixel program no longer sees the green.
  ctx->SetConstantBuffers(Stage::Vertex, 1, 1, &cb);
  ctx->ClearRenderTargetView(rtv, red);
  ctx->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
  ctx->Draw(6, 0);
  p = Pixels(back);
  EXPECT_EQ(At(p, 3, 2).g, 0);
  // Presenting the back buffer succeeds after the drawing.
  EXPECT_EQ(swapChain->Present(0, 0), S_OK);

  SafeRelease(layout);
  SafeRelease(vs);
  SafeRelease(ps);
  SafeRelease(cb);
  SafeRelease(vb);
  SafeRelease(vb2);
}

TEST_F(GlDevice, TimestampsAroundWorkGrowInNanoseconds) {
  QueryDesc d;
  d.type = QueryType::TimestampDisjoint;
  Query *disjoint = nullptr, *before = nullptr, *after = nullptr;
  // A disjoint query brackets two timestamp queries.
  ASSERT_EQ(device->CreateQuery(&d, &disjoint), S_OK);
  d.type = QueryType::Timestamp;
  ASSERT_EQ(device->CreateQuery(&d, &before), S_OK);
  ASSERT_EQ(device->CreateQuery(&d, &after), S_OK);
  uint64_t t0 = 0, t1 = 0;
  // Asking for a timestamp not yet ended fails outright rather than reporting not ready.
  EXPECT_EQ(ctx->GetData(before, &t0, sizeof t0, 0), E_FAIL);  // not ended yet
  ctx->Begin(disjoint);
  ctx->End(before);
  const float red[4] = {1, 0, 0, 1};
  ctx->ClearRenderTargetView(rtv, red);
  ctx->End(after);
  ctx->End(disjoint);
  // A 4-byte buffer is smaller than a 64-bit timestamp, so the size is refused.
  EXPECT_EQ(ctx->GetData(after, &t1, 4, 0), E_INVALIDARG);
  HRESULT hr = S_FALSE;
  // Polls once a millisecond while the result is not ready (S_FALSE), up to 60000 times scaled by
  // kTestTimeScale.
  for (int i = 0; i < 60000 * kTestTimeScale && hr == S_FALSE; ++i) {  // a minute at the most
    hr = ctx->GetData(after, &t1, sizeof t1, 0);
    if (hr == S_FALSE) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(hr, S_OK);
  // Once the later query is ready, the earlier one is read at once.
  ASSERT_EQ(ctx->GetData(before, &t0, sizeof t0, 0), S_OK);
  EXPECT_LE(t0, t1);
  QueryDataTimestampDisjoint clock;
  ASSERT_EQ(ctx->GetData(disjoint, &clock, sizeof clock, 0), S_OK);
  // A frequency of one billion means the stamps count nanoseconds.
  EXPECT_EQ(clock.frequency, 1000000000u);
  EXPECT_FALSE(clock.disjoint);
  SafeRelease(disjoint);
  SafeRelease(before);
  SafeRelease(after);
}

TEST_F(GlDevice, TexturesSampleTopLeftFirstWithTheirSamplers) {
  // 2 x 2 picture: red, green over blue, white. Texture coordinate (0, 0) is its top-left.
  const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  Texture2DDesc td;
  td.width = td.height = 2;
  td.format = Format::R8G8B8A8_UNORM;
  td.bindFlags = BIND_SHADER_RESOURCE;
  // Row pitch 8 is two texels of 4 bytes; 16 is the whole picture.
  SubresourceData init{texels, 8, 16};
  Texture2D* tex = nullptr;
  ASSERT_EQ(device->CreateTexture2D(&td, &init, &tex), S_OK);
  ShaderResourceView* srv = nullptr;
  ASSERT_EQ(device->CreateShaderResourceView(tex, nullptr, &srv), S_OK);
  SamplerDesc sd;
  sd.filter = Filter::MIN_MAG_MIP_POINT;
  SamplerState* point = nullptr;
  ASSERT_EQ(device->CreateSamplerState(&sd, &point), S_OK);

  // One triangle over the whole target: vertices 0, 1, 2 sit at clip (-1, 1), (3, 1), (-1, -3)
  // with uv (0, 0), (2, 0), (0, 2), so uv runs 0 to 1 across the visible part, with (0, 0) at the
  // top-left.
  const char vs[] = R"(#version 450
layout(location = 0) out vec2 uv;
void main() {
  vec2 p = vec2((gl_VertexID & 1) * 4.0 - 1.0, (gl_VertexID >> 1) * -4.0 + 1.0);
  uv = vec2((gl_VertexID & 1) * 2.0, (gl_VertexID >> 1) * 2.0);
  gl_Position = vec4(p, 0, 1);
}
)";
  const char ps[] = R"(#version 450
#pragma sampler(g_Picture, 3)
layout(binding = 2) uniform sampler2D g_Picture;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 o;
void main() { o = texture(g_Picture, uv); }
)";
  auto* v = Program(vs, &Device::CreateVertexShader);
  auto* f = Program(ps, &Device::CreatePixelShader);
  ctx->VSSetShader(v);
  ctx->PSSetShader(f);
  ctx->SetShaderResources(Stage::Pixel, 2, 1, &srv);
  ctx->SetSamplers(Stage::Pixel, 3, 1, &point);
  ctx->IASetPrimitiveTopology(Topology::TriangleList);
  ctx->Draw(3, 0);
  std::vector<Rgba> p = Pixels(back);
  // Under point filtering each corner of the target shows one texel: red top-left, green
  // top-right, blue bottom-left, white bottom-right.
  EXPECT_EQ(At(p, 1, 1).r, 255);
  EXPECT_EQ(At(p, 1, 1).g, 0);
  EXPECT_EQ(At(p, kW - 2, 1).g, 255);
  EXPECT_EQ(At(p, 1, kH - 2).b, 255);
  EXPECT_EQ(At(p, kW - 2, kH - 2).r, 255);
  EXPECT_EQ(At(p, kW - 2, kH - 2).b, 255);

  // Partial updates land where the box says.
  const uint8_t black[4] = {0, 0, 0, 255};
  // As the checks below show, this box covers texel (1, 1), the white one, which turns black while
  // the red at (0, 0) is kept.
  Box box{1, 1, 0, 2, 2, 1};
  // One texel: row and depth pitch are both its 4 bytes.
  ctx->UpdateSubresource(tex, 0, &box, black, 4, 4);
  // Drawing again with the same bindings shows the updated texture.
  ctx->Draw(3, 0);
  p = Pixels(back);
  EXPECT_EQ(At(p, kW - 2, kH - 2).r, 0);
  EXPECT_EQ(At(p, 1, 1).r, 255);

  SafeRelease(v);
  SafeRelease(f);
  SafeRelease(point);
  SafeRelease(srv);
  SafeRelease(tex);
}

TEST_F(GlDevice, ComputeWritesBuffersAndImagesThatDrawsRead) {
  // Pass 1: a compute program fills a structured buffer (u1) and an image (u0).
  const char cs[] = R"(#version 450
layout(local_size_x = 8, local_size_y = 8) in;
struct Item { vec4 colour; };
layout(std430, binding = 33) buffer Items { Item items[]; };
layout(binding = 0, rgba8) uniform writeonly image2D g_Out;
void main() {
  ivec2 p = ivec2(gl_GlobalInvocationID.xy);
  imageStore(g_Out, p, vec4(float(p.x) / 31.0, 0, 1, 1));
  if (p == ivec2(0)) items[0].colour = vec4(0, 1, 0, 1);
}
)";
  Texture2DDesc td;
  td.width = kW;
  td.height = kH;
  td.format = Format::R8G8B8A8_UNORM;
  // Written as an image by the compute pass and readable as a texture.
  td.bindFlags = BIND_UNORDERED_ACCESS | BIND_SHADER_RESOURCE;
  Texture2D* img = nullptr;
  ASSERT_EQ(device->CreateTexture2D(&td, nullptr, &img), S_OK);
  UnorderedAccessView* imgUav = nullptr;
  ASSERT_EQ(device->CreateUnorderedAccessView(img, nullptr, &imgUav), S_OK);
  // 64 bytes of 16-byte items: four items of one vec4 each.
  Buffer* items = MakeBuffer(BIND_UNORDERED_ACCESS | BIND_SHADER_RESOURCE, nullptr, 64, MISC_BUFFER_STRUCTURED, 16);
  UnorderedAccessView* itemsUav = nullptr;
  ShaderResourceView* itemsSrv = nullptr;
  ASSERT_EQ(device->CreateUnorderedAccessView(items, nullptr, &itemsUav), S_OK);
  ASSERT_EQ(device->CreateShaderResourceView(items, nullptr, &itemsSrv), S_OK);
  auto* c = Program(cs, &Device::CreateComputeShader);
  ctx->CSSetShader(c);
  UnorderedAccessView* uavs[2] = {imgUav, itemsUav};
  // The image goes to slot 0 and the buffer to slot 1; the program declares the buffer at binding
  // 33, so pass 2 sees green only if slot 1 reaches that declaration.
  ctx->CSSetUnorderedAccessViews(0, 2, uavs);
  // 4 x 2 groups of 8 x 8 invocations cover the 32 x 16 image exactly, one invocation per pixel.
  ctx->Dispatch(kW / 8, kH / 8, 1);
  std::vector<Rgba> p = Pixels(img);
  // Red is x / 31: 0 at column 0 and 255 at column 31.
  EXPECT_EQ(At(p, 0, 3).r, 0);
  EXPECT_EQ(At(p, 31, 3).r, 255);
  EXPECT_EQ(At(p, 31, 3).b, 255);

  // Pass 2: points whose colour comes from the buffer, read as t0 of the vertex stage, and
  // expanded to a quad by a geometry program.
  const char vs[] = R"(#version 450
struct Item { vec4 colour; };
layout(std430, binding = 0) readonly buffer Items { Item items[]; };
layout(location = 0) out vec4 colour;
void main() { colour = items[gl_VertexID].colour; gl_Position = vec4(0, 0, 0.5, 1); }
)";
  const char gs[] = R"(#version 450
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
layout(location = 0) in vec4 colourIn[];
layout(location = 0) out vec4 colour;
void main() {
  for (int i = 0; i < 4; ++i) {
    colour = colourIn[0];
    gl_Position = gl_in[0].gl_Position + vec4((i & 1) * 0.5 - 0.25, 0.25 - (i >> 1) * 0.5, 0, 0);
    EmitVertex();
  }
}
)";
  const char ps[] = R"(#version 450
layout(location = 0) in vec4 colour;
layout(location = 0) out vec4 o;
void main() { o = colour; }
)";
  auto* v = Program(vs, &Device::CreateVertexShader);
  auto* g = Program(gs, &Device::CreateGeometryShader);
  auto* f = Program(ps, &Device::CreatePixelShader);
  ctx->VSSetShader(v);
  ctx->GSSetShader(g);
  ctx->PSSetShader(f);
  // Slot 0 of the vertex stage matches binding 0 of the vertex program's storage block.
  ctx->SetShaderResources(Stage::Vertex, 0, 1, &itemsSrv);
  ctx->IASetPrimitiveTopology(Topology::PointList);
  const float black[4] = {0, 0, 0, 1};
  ctx->ClearRenderTargetView(rtv, black);
  // One point, vertex 0, reads items[0]. The geometry program turns it into a quad from -0.25 to
  // 0.25 in clip space, about columns 12 to 20 and rows 6 to 10, so the centre is green and the
  // corner stays black.
  ctx->Draw(1, 0);
  p = Pixels(back);
  EXPECT_EQ(At(p, kW / 2, kH / 2).g, 255);
  EXPECT_EQ(At(p, 0, 0).g, 0);

  SafeRelease(c);
  SafeRelease(v);
  SafeRelease(g);
  SafeRelease(f);
  SafeRelease(itemsSrv);
  SafeRelease(itemsUav);
  SafeRelease(items);
  SafeRelease(imgUav);
  SafeRelease(img);
}

TEST_F(GlDevice, TessellatedPatchesAndInstancesCoverWhatTheyShould) {
  const char vs[] = R"(#version 450
layout(location = 0) in vec2 a_POSITION;
layout(location = 1) in vec2 a_OFFSET;
void main() { gl_Position = vec4(a_POSITION + a_OFFSET, 0.5, 1); }
)";
  const char hs[] = R"(#version 450
layout(vertices = 3) out;
void main() {
  gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
  gl_TessLevelOuter[0] = gl_TessLevelOuter[1] = gl_TessLevelOuter[2] = 4.0;
  gl_TessLevelInner[0] = 4.0;
}
)";
  const char ds[] = R"(#version 450
layout(triangles, equal_spacing, ccw) in;  // the output turns as the patch does
void main() {
  gl_Position = gl_TessCoord.x * gl_in[0].gl_Position + gl_TessCoord.y * gl_in[1].gl_Position +
                gl_TessCoord.z * gl_in[2].gl_Position;
}
)";
  // Vertices (-1, -1), (-1, 1), (1, 1) give the triangle above the diagonal from bottom-left to
  // top-right.
  const float tri[] = {-1, -1, -1, 1, 1, 1};  // clockwise on the screen
  // Per-instance offsets (0, 0) and (0, -10).
  const float offsets[] = {0, 0, 0.0f, -10.0f};  // the second instance lies outside the picture
  Buffer* vb = MakeBuffer(BIND_VERTEX_BUFFER, tri, sizeof tri);
  Buffer* ib = MakeBuffer(BIND_VERTEX_BUFFER, offsets, sizeof offsets);
  const float blue[4] = {0, 0, 1, 1};
  Buffer* cb = MakeBuffer(BIND_CONSTANT_BUFFER, blue, 16);
  auto* v = Program(vs, &Device::CreateVertexShader);
  auto* h = Program(hs, &Device::CreateHullShader);
  auto* d = Program(ds, &Device::CreateDomainShader);
  auto* f = Program(kPsColour, &Device::CreatePixelShader);
  // OFFSET comes from buffer slot 1, stepping once per instance, and pairs with a_OFFSET at
  // location 1.
  const InputElementDesc e[] = {
      {"POSITION", 0, Format::R32G32_FLOAT, 0, 0, InputClassification::PerVertex, 0},
      {"OFFSET", 0, Format::R32G32_FLOAT, 1, 0, InputClassification::PerInstance, 1},
  };
  InputLayout* layout = nullptr;
  ASSERT_EQ(device->CreateInputLayout(e, 2, vs, sizeof vs - 1, &layout), S_OK) << device->lastError();
  Buffer* vbs[2] = {vb, ib};
  uint32_t strides[2] = {8, 8}, offs[2] = {0, 0};
  ctx->IASetInputLayout(layout);
  ctx->IASetVertexBuffers(0, 2, vbs, strides, offs);
  ctx->VSSetShader(v);
  ctx->HSSetShader(h);
  ctx->DSSetShader(d);
  ctx->PSSetShader(f);
  // Blue through slot 1, the binding of kPsColour.
  ctx->SetConstantBuffers(Stage::Pixel, 1, 1, &cb);
  const float black[4] = {0, 0, 0, 1};
  ctx->ClearRenderTargetView(rtv, black);
  ctx->IASetPrimitiveTopology(Topology::TriangleList);
  ctx->DrawInstanced(3, 2, 0, 0);  // tessellation programs without patches: refused, as D3D does
  // Index kW * kH / 2 + 4 is pixel (4, 8), inside the triangle, so blue there would mean the
  // refused draw ran.
  EXPECT_EQ(Pixels(back)[kW * kH / 2 + 4].b, 0);
  ctx->IASetPrimitiveTopology(Topology::PatchList3);
  // With 3-point patches the same draw goes through; the second instance lands far below the
  // picture.
  ctx->DrawInstanced(3, 2, 0, 0);
  std::vector<Rgba> p = Pixels(back);
  EXPECT_EQ(At(p, 2, 1).b, 255);            // upper-left half of the picture
  EXPECT_EQ(At(p, kW - 2, kH - 2).b, 0);    // the other half stays black
  SafeRelease(layout);
  SafeRelease(v);
  SafeRelease(h);
  SafeRelease(d);
  SafeRelease(f);
  SafeRelease(cb);
  SafeRelease(vb);
  SafeRelease(ib);
}

TEST_F(GlDevice, DepthTargetsAndShadowComparison) {
  // A depth map cleared to 0.5 is read through a comparison sampler on s1.
  Texture2DDesc td;
  td.width = td.height = 8;
  // A typeless format lets the same memory be viewed as 32-bit float depth and as a float shader
  // resource.
  td.format = Format::R32_TYPELESS;
  td.bindFlags = BIND_DEPTH_STENCIL | BIND_SHADER_RESOURCE;
  Texture2D* shadow = nullptr;
  ASSERT_EQ(device->CreateTexture2D(&td, nullptr, &shadow), S_OK);
  DepthStencilViewDesc dd;
  dd.format = Format::D32_FLOAT;
  dd.dimension = ViewDimension::Texture2D;
  ShaderResourceViewDesc sd;
  sd.format = Format::R32_FLOAT;
  sd.dimension = ViewDimension::Texture2D;
  DepthStencilView* dsv = nullptr;
  ShaderResourceView* srv = nullptr;
  ASSERT_EQ(device->CreateDepthStencilView(shadow, &dd, &dsv), S_OK);
  ASSERT_EQ(device->CreateShaderResourceView(shadow, &sd, &srv), S_OK);
  // Cleared through the depth view, read later through the shader view.
  ctx->ClearDepthStencilView(dsv, CLEAR_DEPTH, 0.5f, 0);

  SamplerDesc cmp;
  cmp.filter = Filter::COMPARISON_MIN_MAG_LINEAR_MIP_POINT;
  cmp.comparisonFunc = ComparisonFunc::LessEqual;
  SamplerState* s1 = nullptr;
  ASSERT_EQ(device->CreateSamplerState(&cmp, &s1), S_OK);
  // Same full-target triangle and uv as in the texture test.
  const char vs[] = R"(#version 450
layout(location = 0) out vec2 uv;
void main() {
  vec2 p = vec2((gl_VertexID & 1) * 4.0 - 1.0, (gl_VertexID >> 1) * -4.0 + 1.0);
  uv = vec2((gl_VertexID & 1) * 2.0, (gl_VertexID >> 1) * 2.0);
  gl_Position = vec4(p, 0, 1);
}
)";
  // Lit (1) where the reference depth is at most the stored 0.5: the left half.
  const char ps[] = R"(#version 450
layout(binding = 1) uniform sampler2DShadow g_ShadowMap;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 o;
void main() { o = vec4(texture(g_ShadowMap, vec3(0.5, 0.5, uv.x < 0.5 ? 0.25 : 0.75))); }
)";
  auto* v = Program(vs, &Device::CreateVertexShader);
  auto* f = Program(ps, &Device::CreatePixelShader);
  ctx->VSSetShader(v);
  ctx->PSSetShader(f);
  // Texture and sampler both on slot 1, matching binding 1 of the shadow sampler.
  ctx->SetShaderResources(Stage::Pixel, 1, 1, &srv);
  ctx->SetSamplers(Stage::Pixel, 1, 1, &s1);
  ctx->IASetPrimitiveTopology(Topology::TriangleList);
  ctx->Draw(3, 0);
  std::vector<Rgba> p = Pixels(back);
  // Column 2 has uv.x below 0.5 and compares 0.25 against the stored 0.5; column kW - 3 compares
  // 0.75 and fails.
  EXPECT_EQ(At(p, 2, 8).r, 255);
  EXPECT_EQ(At(p, kW - 3, 8).r, 0);

  // The depth test keeps the nearer of two draws.
  ctx->OMSetRenderTargets(1, &rtv, dsv);
  // The viewport shrinks to the 8 x 8 depth target so both targets cover the same pixels.
  Viewport vp{0, 0, 8, 8, 0, 1};
  ctx->RSSetViewports(1, &vp);
  // Depth 1 lets the first draw pass.
  ctx->ClearDepthStencilView(dsv, CLEAR_DEPTH, 1.0f, 0);
  const char vsDepth[] = R"(#version 450
layout(std140, binding = 0) uniform cb { vec4 depthAndColour; };
void main() {
  vec2 p = vec2((gl_VertexID & 1) * 4.0 - 1.0, (gl_VertexID >> 1) * -4.0 + 1.0);
  gl_Position = vec4(p, depthAndColour.x, 1);
}
)";
  const char psDepth[] = R"(#version 450
layout(std140, binding = 0) uniform cb { vec4 depthAndColour; };
layout(location = 0) out vec4 o;
void main() { o = vec4(depthAndColour.yzw, 1); }
)";
  auto* v2 = Program(vsDepth, &Device::CreateVertexShader);
  auto* f2 = Program(psDepth, &Device::CreatePixelShader);
  ctx->VSSetShader(v2);
  ctx->PSSetShader(f2);
  // x is the clip depth and yzw the colour: green at 0.2, red at 0.7.
  const float nearGreen[4] = {0.2f, 0, 1, 0}, farRed[4] = {0.7f, 1, 0, 0};
  Buffer* a = MakeBuffer(BIND_CONSTANT_BUFFER, nearGreen, 16);
  Buffer* b = MakeBuffer(BIND_CONSTANT_BUFFER, farRed, 16);
  // The near green draw goes first; the far red one then fails against the stored 0.2.
  for (Buffer* cb : {a, b}) {
    ctx->SetConstantBuffers(Stage::Vertex, 0, 1, &cb);
    ctx->SetConstantBuffers(Stage::Pixel, 0, 1, &cb);
    ctx->Draw(3, 0);
  }
  p = Pixels(back);
  // Pixel (3, 3) lies inside the 8 x 8 viewport.
  EXPECT_EQ(At(p, 3, 3).g, 255);
  EXPECT_EQ(At(p, 3, 3).r, 0);
  SafeRelease(a);
  SafeRelease(b);
  SafeRelease(v);
  SafeRelease(f);
  SafeRelease(v2);
  SafeRelease(f2);
  SafeRelease(s1);
  SafeRelease(srv);
  SafeRelease(dsv);
  SafeRelease(shadow);
}

TEST_F(GlDevice, RenderLockHandsTheContextToAnotherThread) {
  RenderLock lock;
  // The test window is the host whose context the lock hands around.
  lock.Attach(window.get());
  const float blue[4] = {0, 0, 1, 1}, white[4] = {1, 1, 1, 1};
  ctx->ClearRenderTargetView(rtv, white);  // the main thread works without the lock first
  {
    std::lock_guard<RenderLock> g(lock);  // and gives the context up at the end of a locked section
  }
  // The empty section found the context already current here, so its outermost unlock released it.
  EXPECT_FALSE(window->IsCurrent());
  // The loader's lock makes the context current on its own thread, which works because the main
  // thread gave it up.
  std::thread loader([&] {
    std::lock_guard<RenderLock> g(lock);
    EXPECT_TRUE(window->IsCurrent());
    ctx->ClearRenderTargetView(rtv, blue);
  });
  // The loader's guard released the context when it went out of scope.
  loader.join();
  // Taking the lock again brings the context back for the read.
  std::lock_guard<RenderLock> g(lock);
  std::vector<Rgba> p = Pixels(back);
  // The loader's blue clear replaced the main thread's white.
  EXPECT_EQ(At(p, 0, 0).b, 255);
  EXPECT_EQ(At(p, 0, 0).r, 0);
}

namespace {
// A full-target pass of `ps` reading t0 through sampler s0 (point filtering); returns pixel (0, 0).
Rgba SampleWith(Device* device, DeviceContext* ctx, Texture2D* back, ShaderResourceView* view,
                const char* ps) {
  // A full-target triangle with no outputs besides position; every sample below uses a constant
  // coordinate, so pixel (0, 0) shows the result.
  const char vs[] = R"(#version 450
void main() {
  vec2 p = vec2((gl_VertexID & 1) * 4.0 - 1.0, (gl_VertexID >> 1) * -4.0 + 1.0);
  gl_Position = vec4(p, 0, 1);
}
)";
  VertexShader* v = nullptr;
  PixelShader* f = nullptr;
  EXPECT_EQ(device->CreateVertexShader(vs, sizeof vs - 1, &v), S_OK);
  EXPECT_EQ(device->CreatePixelShader(ps, std::strlen(ps), &f), S_OK) << device->lastError();
  SamplerDesc sd;
  sd.filter = Filter::MIN_MAG_MIP_POINT;
  SamplerState* s = nullptr;
  EXPECT_EQ(device->CreateSamplerState(&sd, &s), S_OK);
  ctx->VSSetShader(v);
  ctx->PSSetShader(f);
  ctx->SetShaderResources(Stage::Pixel, 0, 1, &view);
  // Slot 0 for both, matching binding 0 in each program passed in.
  ctx->SetSamplers(Stage::Pixel, 0, 1, &s);
  ctx->IASetPrimitiveTopology(Topology::TriangleList);
  ctx->Draw(3, 0);
  std::vector<uint8_t> raw;
  ctx->ReadTexture2D(back, 0, raw);
  SafeRelease(v);
  SafeRelease(f);
  SafeRelease(s);
  // The first four bytes are pixel (0, 0).
  return Rgba{raw[0], raw[1], raw[2], raw[3]};
}
}  // namespace

TEST_F(GlDevice, VolumeCubeArrayAndBlockTexturesSampleBack) {
  // A 1 x 1 x 2 volume: red below, green above.
  const uint8_t volume[8] = {255, 0, 0, 255, 0, 255, 0, 255};
  // Two depth slices of one texel: slice 0 red, slice 1 green.
  Texture3DDesc vd;
  vd.width = vd.height = 1;
  vd.depth = 2;
  vd.format = Format::R8G8B8A8_UNORM;
  vd.bindFlags = BIND_SHADER_RESOURCE;
  // Row and slice pitch are both one texel's 4 bytes.
  SubresourceData vi{volume, 4, 4};
  Texture3D* vol = nullptr;
  ShaderResourceView* volView = nullptr;
  ASSERT_EQ(device->CreateTexture3D(&vd, &vi, &vol), S_OK);
  ASSERT_EQ(device->CreateShaderResourceView(vol, nullptr, &volView), S_OK);
  // With two slices the texel centres sit at depth 0.25 and 0.75, so 0.75 hits slice 1.
  Rgba c = SampleWith(device, ctx, back, volView, R"(#version 450
layout(binding = 0) uniform sampler3D t; layout(location = 0) out vec4 o;
void main() { o = texture(t, vec3(0.5, 0.5, 0.75)); })");
  EXPECT_EQ(c.g, 255);
  EXPECT_EQ(c.r, 0);

  // A cube of six one-texel faces; +X is face 0, -Z face 5.
  uint8_t faces[6][4];
  SubresourceData fi[6];
  for (int i = 0; i < 6; ++i) {
    // Red values 0, 40, 80, 120, 160, 200 tell the faces apart; face 5 has 200.
    faces[i][0] = static_cast<uint8_t>(i * 40);
    faces[i][1] = faces[i][2] = 0;
    faces[i][3] = 255;
    fi[i] = {faces[i], 4, 4};
  }
  Texture2DDesc cd;
  cd.width = cd.height = 1;
  cd.arraySize = 6;
  cd.format = Format::R8G8B8A8_UNORM;
  cd.bindFlags = BIND_SHADER_RESOURCE;
  cd.miscFlags = MISC_TEXTURECUBE;
  Texture2D* cube = nullptr;
  ShaderResourceView* cubeView = nullptr;
  // One initial-data entry per face.
  ASSERT_EQ(device->CreateTexture2D(&cd, fi, &cube), S_OK);
  ASSERT_EQ(device->CreateShaderResourceView(cube, nullptr, &cubeView), S_OK);
  // Direction (0, 0, -1) selects the -Z face.
  c = SampleWith(device, ctx, back, cubeView, R"(#version 450
layout(binding = 0) uniform samplerCube t; layout(location = 0) out vec4 o;
void main() { o = texture(t, vec3(0, 0, -1)); })");
  EXPECT_EQ(c.r, 200);

  // Two array slices viewed from the second one on.
  const uint8_t slices[8] = {255, 0, 0, 255, 0, 0, 255, 255};
  // Slice 0 red, slice 1 blue.
  SubresourceData si[2] = {{slices, 4, 4}, {slices + 4, 4, 4}};
  Texture2DDesc ad = cd;
  ad.arraySize = 2;
  ad.miscFlags = 0;
  Texture2D* array = nullptr;
  ShaderResourceView* sliceView = nullptr;
  ASSERT_EQ(device->CreateTexture2D(&ad, si, &array), S_OK);
  ShaderResourceViewDesc av;
  av.dimension = ViewDimension::Texture2DArray;
  // The view starts at slice 1, so its layer 0 is the blue slice.
  av.firstArraySlice = 1;
  av.arraySize = 1;
  ASSERT_EQ(device->CreateShaderResourceView(array, &av, &sliceView), S_OK);
  c = SampleWith(device, ctx, back, sliceView, R"(#version 450
layout(binding = 0) uniform sampler2DArray t; layout(location = 0) out vec4 o;
void main() { o = texture(t, vec3(0.5, 0.5, 0)); })");
  EXPECT_EQ(c.b, 255);

  // One BC1 block: colour 0 pure red (565), every index 0.
  const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
  Texture2DDesc bd;
  // 4 x 4 texels is exactly one block; pitch 8 is one row of blocks.
  bd.width = bd.height = 4;
  bd.format = Format::BC1_UNORM;
  bd.bindFlags = BIND_SHADER_RESOURCE;
  SubresourceData bi{block, 8, 8};
  Texture2D* bc = nullptr;
  ShaderResourceView* bcView = nullptr;
  ASSERT_EQ(device->CreateTexture2D(&bd, &bi, &bc), S_OK);
  ASSERT_EQ(device->CreateShaderResourceView(bc, nullptr, &bcView), S_OK);
  // Any coordinate inside the single block gives colour 0.
  c = SampleWith(device, ctx, back, bcView, R"(#version 450
layout(binding = 0) uniform sampler2D t; layout(location = 0) out vec4 o;
void main() { o = texture(t, vec2(0.4, 0.6)); })");
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.b, 0);

  // Views go first, then the textures they view.
  for (ShaderResourceView* v : {volView, cubeView, sliceView, bcView}) v->Release();
  vol->Release();
  cube->Release();
  array->Release();
  bc->Release();
}

TEST_F(GlDevice, BareMutexWorkAndLockedFramesDoNotDeadlock) {
  RenderLock lock;
  lock.Attach(window.get());
  const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
  {
    // Device work under the bare mutex keeps the context here afterwards.
    std::lock_guard<std::recursive_mutex> g(lock.mutex());
    // The bare mutex leaves the nesting depth at 0, so the context stays current here after the
    // guard ends.
    ctx->ClearRenderTargetView(rtv, red);
  }
  std::atomic<bool> drawn{false};
  // This lock cannot make the context current while the main thread keeps it, so it keeps
  // retrying.
  std::thread frames([&] {
    std::lock_guard<RenderLock> g(lock);  // waits for the context, letting go of the mutex meanwhile
    ctx->ClearRenderTargetView(rtv, blue);
    drawn = true;
  });
  // Each bare-mutex section gets in during the waiting thread's one-millisecond gaps.
  for (int i = 0; i < 20; ++i) {
    std::lock_guard<std::recursive_mutex> g(lock.mutex());  // still possible while the thread waits
    ctx->ClearRenderTargetView(rtv, red);
  }
  // Nothing has released the context yet, so the thread is still waiting.
  EXPECT_FALSE(drawn.load());
  // With no lock held here, this releases the context, and the waiting thread's next try succeeds.
  lock.ReleaseContext();  // the frame's end
  frames.join();
  EXPECT_TRUE(drawn.load());
  std::lock_guard<RenderLock> g(lock);
  // The thread's blue clear came after every red one, since it could only run after the release.
  EXPECT_EQ(Pixels(back)[0].b, 255);
}
