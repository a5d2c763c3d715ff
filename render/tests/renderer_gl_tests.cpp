// The renderer on the real GL device, headless at a small size.
#include <algorithm>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/sys/debug_output.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/effect_constants.h"
#include "render/frame.h"
#include "render/probe_scene.h"
#include "render/screenshot.h"
#include "render/settings_record.h"
#include "render/shader_manager.h"
#include "render/tests/headless_renderer.h"

using namespace gpu;

namespace {

// Px treats each captured row as kW pixels of four bytes, so the renderer is started at exactly
// this size.
constexpr int kW = 96, kH = 54;

// The renderer is started once for the whole suite and shared by every test in it, so what one
// test binds or draws on the device is still there when the next test begins.
class GlRenderer : public ::testing::Test {
 protected:
  // The outcome goes into initialised and the startup text into log, so that SetUp can fail each
  // test and show that text.
  static void SetUpTestSuite() { initialised = StartHeadlessRenderer(kW, kH, window, log); }
  static void TearDownTestSuite() { StopHeadlessRenderer(window); }
  void SetUp() override { ASSERT_TRUE(initialised) << log; }

  // Returns the back buffer as four bytes a pixel, red first; the captured width and height are
  // discarded and Px relies on kW instead.
  static std::vector<uint8_t> Frame() {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(CaptureBackBuffer(*g_pDXSystem, rgba, w, h));
    return rgba;
  }
  // The byte offset is (y * kW + x) * 4: for pixel (10, 10) that is (10 * 96 + 10) * 4 = 3880, the
  // red byte of that pixel.
  static const uint8_t* Px(const std::vector<uint8_t>& f, int x, int y) { return &f[(y * kW + x) * 4]; }
  // Integer luma from weights of 299, 587 and 114 thousandths, in 0..255: white gives 255 and pure
  // red gives 76.
  static int Luma(const uint8_t* p) { return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000; }
  // Pixel of a world point in the probe scene's camera.
  static bool ScreenOf(const ProbeScene& s, xm::float3 p, int& x, int& y) {
    // The point is taken to clip space through the combined view and projection of the probe
    // scene's camera.
    xm::float4 c = xm::Transform({p.x, p.y, p.z, 1}, s.view * s.projection);
    // A point at or behind the camera plane has no pixel, and dividing by such a w would mirror it
    // onto the screen.
    if (c.w <= 0) return false;
    // Normalised x in -1..1 maps to 0..kW: x/w = 0 gives column 48.
    x = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * kW);
    // Y is flipped because +1 is the top row: y/w = 1 gives row 0, and y/w = -1 gives 54, which
    // the range check below rejects.
    y = static_cast<int>((0.5f - c.y / c.w * 0.5f) * kH);
    return x >= 0 && x < kW && y >= 0 && y < kH;
  }

  static win::GameWindow* window;
  static bool initialised;
  static std::string log;
};
win::GameWindow* GlRenderer::window = nullptr;
bool GlRenderer::initialised = false;
std::string GlRenderer::log;

}  // namespace

TEST_F(GlRenderer, ClearsAndPresents) {
  EXPECT_NE(log.find("Initialization complete"), std::string::npos);
  dxsystem_dx11& r = *g_pDXSystem;
  const float red[4] = {1, 0, 0, 1};
  r.m_pImmediateContext->ClearRenderTargetView(r.backBufferRTV, red);
  // The red clear is captured with no present in between, so Frame reads the back buffer as it
  // currently stands.
  EXPECT_EQ(Px(Frame(), 10, 10)[0], 255);
  ClearScene();
  std::vector<uint8_t> f = Frame();
  // After ClearScene the red byte at (10, 10) is 0, and the far corner keeps full alpha.
  EXPECT_EQ(Px(f, 10, 10)[0], 0);
  EXPECT_EQ(Px(f, kW - 1, kH - 1)[3], 255);
  // The count is read first so that the check counts only the one present made by the BeginScene2
  // and EndScene pair.
  uint64_t presents = r.m_pSwapChain->presentCount();
  BeginScene2();
  EndScene();
  EXPECT_EQ(r.m_pSwapChain->presentCount(), presents + 1);
  // While a dialog is open the last frame is shown again, unchanged.
  const std::vector<uint8_t> shown = Frame();
  // PresentAgain presents once more without drawing, so the capture matches the frame taken before
  // it byte for byte.
  PresentAgain();
  EXPECT_EQ(r.m_pSwapChain->presentCount(), presents + 2);
  EXPECT_EQ(Frame(), shown);
}

// The worlds' tessellation factors are lowered, and anisotropic filtering is off, only where a
// software rasteriser draws, as the test machines' llvmpipe does.
TEST_F(GlRenderer, TessellationIsCappedAndAnisotropyOffOnASoftwareRasteriser) {
  const std::string name = g_pDXSystem->m_pDevice->RendererName();
  ASSERT_FALSE(name.empty());
  // The expected cap is chosen by the same name test the renderer uses, so this holds on software
  // and hardware machines alike.
  EXPECT_EQ(g_pDXSystem->tessellationCap, IsSoftwareRasteriser(name) ? kSoftwareTessellationCap : kHardwareTessellationCap);
  EXPECT_EQ(g_pDXSystem->anisotropicFiltering, !IsSoftwareRasteriser(name));
  // A requested factor is clamped to the cap: 32 becomes min(32, cap), and 2 passes unchanged on
  // this machine.
  EXPECT_EQ(TessellationFactorFor(*g_pDXSystem, 32), std::min(32.0f, g_pDXSystem->tessellationCap));
  EXPECT_EQ(TessellationFactorFor(*g_pDXSystem, 2), 2.0f);
  struct Case {
    const char* name;
    bool software;
  };
  // Three software rasteriser names, one of them with a version suffix, must match; two hardware
  // names and the empty string must not.
  for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                        Case{"Google SwiftShader", true}, Case{"Mesa Intel(R) UHD Graphics 620", false},
                        Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false}, Case{"", false}})
    EXPECT_EQ(IsSoftwareRasteriser(c.name), c.software) << c.name;
}

TEST_F(GlRenderer, TheProbeSceneIsLitTexturedAndShadowed) {
  dxsystem_dx11& r = *g_pDXSystem;
  ProbeScene scene;
  ASSERT_TRUE(scene.Create(r));
  scene.Draw(r);
  std::vector<uint8_t> f = Frame();
  int x = 0, y = 0;
  // The crate: brown.
  ASSERT_TRUE(ScreenOf(scene, {360, 40, 360}, x, y));
  const uint8_t* crate = Px(f, x, y);
  // Brown is tested as a red byte more than 40 above the blue byte.
  EXPECT_GT(crate[0], crate[2] + 40) << x << "," << y;
  // The ground behind the crate, seen from the light, lies in its shadow; ground on the lit
  // side of the same chequer colour is brighter.
  ASSERT_TRUE(ScreenOf(scene, {342, 0, 398}, x, y));
  int shadowed = Luma(Px(f, x, y));
  ASSERT_TRUE(ScreenOf(scene, {402, 0, 318}, x, y));
  int lit = Luma(Px(f, x, y));
  // shadowed * 5 < lit * 4 means the shadowed ground is under 80% of the lit ground: with lit at
  // 100, shadowed may be at most 79.
  EXPECT_LT(shadowed * 5, lit * 4) << "shadowed " << shadowed << " lit " << lit;
  scene.Release();
}

TEST_F(GlRenderer, EffectProgramsComputeAndTessellate) {
  dxsystem_dx11& r = *g_pDXSystem;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  // The snow-layer clear program empties four maps.
  gpu::ComputeShader* clear = nullptr;
  ASSERT_TRUE(CreateComputeShaderFromResource(411, r.m_pDevice, &clear));
  gpu::Texture2DDesc t;
  t.width = t.height = 32;
  t.format = Format::R32_FLOAT;
  t.bindFlags = BIND_UNORDERED_ACCESS | BIND_SHADER_RESOURCE;
  // The maps start filled with 1.0, so a zero read back can only have been written by the
  // dispatch.
  std::vector<float> ones(32 * 32, 1.0f);
  // The row pitch is 32 floats of 4 bytes (128), and the slice is 32 rows of that (4096).
  SubresourceData init{ones.data(), 32 * 4, 32 * 32 * 4};
  gpu::Texture2D* maps[4] = {};
  gpu::UnorderedAccessView* uavs[4] = {};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(r.m_pDevice->CreateTexture2D(&t, &init, &maps[i]), S_OK);
    ASSERT_EQ(r.m_pDevice->CreateUnorderedAccessView(maps[i], nullptr, &uavs[i]), S_OK);
  }
  ctx->CSSetShader(clear);
  ctx->CSSetUnorderedAccessViews(0, 4, uavs);
  ctx->Dispatch(2, 2, 1);
  // The views and the program are unbound before the read-back, so no compute bindings from this
  // test stay on the shared device.
  ctx->CSSetUnorderedAccessViews(0, 4, nullptr);
  ctx->CSSetShader(nullptr);
  for (int i = 0; i < 4; ++i) {
    std::vector<uint8_t> raw;
    ASSERT_TRUE(ctx->ReadTexture2D(maps[i], 0, raw));
    float first = 1, last = 1;
    std::memcpy(&first, raw.data(), 4);
    // The last four bytes are the final texel; together with the first texel, this checks both
    // opposite corners of each map.
    std::memcpy(&last, raw.data() + raw.size() - 4, 4);
    EXPECT_EQ(first, 0.0f);
    EXPECT_EQ(last, 0.0f);
    SafeRelease(uavs[i]);
    SafeRelease(maps[i]);
  }
  SafeRelease(clear);

  // The tessellated brick effect draws the probe scene's meshes as three-point patches.
  ProbeScene scene;
  ASSERT_TRUE(scene.Create(r));
  ClearScene();
  // BeginEffect binds the brick slot's programs, its constant buffer and its samplers, and sets
  // the three-point patch topology.
  EffectSlot* brick = g_shaderManager.BeginEffect(EFFECT_BRICK_WATER);
  ASSERT_NE(brick, nullptr);
  CBufferBrick c{};
  xm::float4x4 world = xm::Translation(360, 0, 360);
  c.World = xm::Transpose(world);
  c.WorldViewProjection = xm::Transpose(world * scene.view * scene.projection);
  // The light matrix combines world, the renderer's light view-projection and its shadowBias, in
  // that order.
  c.LightViewProjection = xm::Transpose(world * r.lightViewProjection * r.shadowBias);
  c.LightDir = r.lightDirection;
  c.TessellationFactor = 4;
  c.Alpha = 1;
  c.Wetness = 1;
  for (int i = 0; i < 12; ++i) c.pcfOffsets[i] = r.pcfOffsets[i];
  MappedSubresource m;
  // A WriteDiscard map replaces the whole buffer, and the copy below writes exactly sizeof c bytes
  // into it.
  ASSERT_EQ(ctx->Map(brick->constantBuffer, 0, MapType::WriteDiscard, 0, &m), S_OK);
  std::memcpy(m.data, &c, sizeof c);
  ctx->Unmap(brick->constantBuffer, 0);
  // A quad of two patches in front of the camera, textured with nothing (black base).
  const float quad[] = {-50, 0, 50, 0, 1, 0, 0, 0,  50, 0, 50, 0, 1, 0, 1, 0,
                        50, 0, -50, 0, 1, 0, 1, 1, -50, 0, -50, 0, 1, 0, 0, 1};
  // The two triangles 0,1,2 and 0,2,3 are drawn as two three-point patches under the patch
  // topology.
  const uint32_t idx[] = {0, 1, 2, 0, 2, 3};
  BufferDesc vb;
  vb.byteWidth = sizeof quad;
  vb.bindFlags = BIND_VERTEX_BUFFER;
  SubresourceData vd{quad, 0, 0};
  BufferDesc ib;
  ib.byteWidth = sizeof idx;
  ib.bindFlags = BIND_INDEX_BUFFER;
  SubresourceData id{idx, 0, 0};
  gpu::Buffer *v = nullptr, *i = nullptr;
  ASSERT_EQ(r.m_pDevice->CreateBuffer(&vb, &vd, &v), S_OK);
  ASSERT_EQ(r.m_pDevice->CreateBuffer(&ib, &id, &i), S_OK);
  // Each vertex is eight floats: a position, an upward normal and a texture coordinate, which
  // makes 32 bytes.
  uint32_t stride = 32, offset = 0;
  ctx->IASetVertexBuffers(0, 1, &v, &stride, &offset);
  ctx->IASetIndexBuffer(i, Format::R32_UINT, 0);
  const float white[4] = {1, 1, 1, 1};
  // Clearing to white first means a dark pixel at the quad's centre can only come from the drawn
  // patch.
  ctx->ClearRenderTargetView(r.backBufferRTV, white);
  ctx->DrawIndexed(6, 0, 0);
  int x = 0, y = 0;
  // The quad is centred on its own origin, and World moves that origin to (360, 0, 360).
  ASSERT_TRUE(ScreenOf(scene, {360, 0, 360}, x, y));
  const std::vector<uint8_t> frame = Frame();
  EXPECT_LT(Luma(Px(frame, x, y)), 128) << "the patch covers the white clear";
  SafeRelease(v);
  SafeRelease(i);
  scene.Release();
}
