// The renderer object on the recording backend: construction, initialisation and release.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "archive/libarc.h"
#include "formats/save_data.h"  // kLanguageCount, Language
#include "platform/gpu/recording.h"
#include "platform/sys/debug_output.h"
#include "platform/window/window.h"
#include "render/dxsystem_dx11.h"
#include "render/settings_record.h"
#include "render/shader_manager.h"
#include "tests/support/run_program.h"

using namespace gpu;

namespace {

// Each test gets a fresh save record with a 64 by 36 screen, a recording device in place of a real
// one, and every debug line gathered in `log`, so tests can compare exact messages.
class Renderer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record is reset first because it is shared by every test, and the tests below change its
    // language and hdr fields.
    SetSaveDataDefaults(RendererRecord());
    RendererRecord().screenWidth = 64;
    RendererRecord().screenHeight = 36;
    SetDebugOutputSink([this](const std::string& s) { log += s; });
    // With the recording override the renderer's device calls are captured rather than sent to a
    // GPU; TearDown sets the override back to None.
    SetDeviceOverrideForTests(DeviceOverride::Recording);
    libarc::SetArchiveLocation(BuiltBinFolder() + "data/", kArchiveName);  // the worlds' textures
  }
  void TearDown() override {
    // The renderer is deleted first. The main-window pointer is then cleared before the unique_ptr
    // destroys the window, so no global is left pointing at a freed window.
    ReleaseAndDeleteRenderer();
    win::SetMainGameWindow(nullptr);
    window.reset();
    SetDeviceOverrideForTests(DeviceOverride::None);
    SetDebugOutputSink({});
    libarc::SetArchiveLocation("", "");
  }
  // Tests that need init to succeed call this first; the hidden window matches the 64 by 36 screen
  // set in SetUp.
  void OpenWindow() {
    std::string error;
    window = win::CreateHiddenWindow(64, 36, &error);
    ASSERT_NE(window, nullptr) << error;
    win::SetMainGameWindow(window.get());
  }
  // The renderer lives in the global g_pDXSystem, which ReleaseAndDeleteRenderer in TearDown frees
  // and then sets to null.
  dxsystem_dx11& Make() {
    g_pDXSystem = new dxsystem_dx11();
    return *g_pDXSystem;
  }
  std::unique_ptr<win::GameWindow> window;
  std::string log;
};

}  // namespace

TEST_F(Renderer, ConstructionGivesTheStartingValues) {
  dxsystem_dx11& r = Make();
  EXPECT_EQ(r.backBufferFormat, Format::R8G8B8A8_UNORM);
  // The PCF sample offsets are the listed base values scaled by 1.5, with z left at zero.
  EXPECT_FLOAT_EQ(r.pcfOffsets[0].x, -0.326212f * 1.5f);
  EXPECT_FLOAT_EQ(r.pcfOffsets[11].y, -0.59771f * 1.5f);
  EXPECT_EQ(r.pcfOffsets[5].z, 0.0f);
  EXPECT_EQ(r.playerFacing, 90.0f);
  EXPECT_EQ(r.mainViewport.maxDepth, 1.0f);
  // The viewport width stays zero until init reads the screen size; after init the height is 36.
  EXPECT_EQ(r.mainViewport.width, 0.0f);
  EXPECT_EQ(r.brick.dropletCapacity, 2048);
  EXPECT_EQ(r.scrap.sparkCapacity, 5000);
  EXPECT_EQ(r.ruins.ripples[15].duration, 2.0f);
  EXPECT_EQ(r.ruins.ripples[15].active, 0);
  EXPECT_EQ(r.snow.snowStageSize.x, 720.0f);
  EXPECT_EQ(r.crystal.crystalIntDistribution.upper, 2147483647);
  EXPECT_EQ(r.crystal.crystalRealDistribution.upper, 1.0f);
  EXPECT_EQ(r.snowfall.snowRandom(), 3499211612u);  // the standard default seed 5489
  EXPECT_EQ(r.shaderManager, &g_shaderManager);
  EXPECT_EQ(r.mainList[kDrawListCapacity - 1].drawFlag, 1);
  EXPECT_EQ(r.seeThroughList[0].alpha, 1.0f);
  EXPECT_EQ(r.occluderHidesPlayer[999], 0);
  EXPECT_EQ(r.mainCount + r.seeThroughCount, 0);
  // Shut-down before init ever ran: nothing to release, twice.
  r.ReleaseAll();
  r.ReleaseAll();
  EXPECT_EQ(log, "");
}

TEST_F(Renderer, InitNeedsTheWindowBeforeAnyDevice) {
  dxsystem_dx11& r = Make();
  // With no main window set, init fails and logs before any device exists, so m_pDevice stays
  // null.
  EXPECT_FALSE(r.init());
  EXPECT_EQ(log, "dxsystem_dx11::init: Window handle is null\n");
  EXPECT_EQ(r.m_pDevice, nullptr);

  OpenWindow();
  log.clear();
  // The window now exists, so this second failure comes from device creation, which the override
  // forces to fail, and it has its own log line.
  SetDeviceOverrideForTests(DeviceOverride::FailCreation);
  EXPECT_FALSE(r.init());
  EXPECT_EQ(log, "dxsystem_dx11::init: D3D11CreateDeviceAndSwapChain failed\n");
}

TEST_F(Renderer, InitBuildsEverythingAndReleaseAllFreesIt) {
  OpenWindow();
  RendererRecord().language = kLanguageCount;  // no loading text for an unknown language
  dxsystem_dx11& r = Make();
  ASSERT_TRUE(r.init()) << log;
  EXPECT_EQ(r.backBufferFormat, Format::R8G8B8A8_UNORM);
  EXPECT_EQ(r.m_pSwapChain->desc().format, Format::R8G8B8A8_UNORM);
  EXPECT_EQ(r.screenWidth, 64);
  EXPECT_EQ(r.mainViewport.height, 36.0f);
  // Each step must appear somewhere in the log; the next check also requires the shaders to load
  // before initialisation is reported complete.
  for (const char* step : {"m_pSwapChain created successfully", "InitializeDirect2D: Successfully initialized",
                           "Shader Loaded.ok", "Initialization complete"})
    EXPECT_NE(log.find(step), std::string::npos) << step;
  EXPECT_LT(log.find("Shader Loaded.ok"), log.find("Initialization complete"));

  // What init made.
  EXPECT_EQ(r.shadowMapTexture->width(), 2048u);
  EXPECT_EQ(r.shadowMapDSV->range().format, Format::D32_FLOAT);
  EXPECT_EQ(r.shadowMapSRV->range().format, Format::R32_FLOAT);
  EXPECT_EQ(r.postProcess.postSceneDepthView->range().format, Format::R24_UNORM_X8_TYPELESS);
  EXPECT_EQ(r.shadowRasterState->desc().depthBias, 1000);
  EXPECT_EQ(r.shadowRasterState->desc().cullMode, CullMode::None);
  EXPECT_FALSE(r.depthTestOnlyState->desc().depthWriteAll);
  EXPECT_EQ(r.crystal.additiveBlendState->desc().renderTarget[0].destBlend, Blend::One);
  EXPECT_EQ(r.snow.snowCharacterConstants->desc().byteWidth, 80u);
  EXPECT_EQ(g_pPerFrameBuffer_DX11ShadowRender->desc().byteWidth, 496u);
  EXPECT_NE(g_pQuadInputLayout, nullptr);
  EXPECT_NE(g_pQuadPixelShader, nullptr);
  EXPECT_NE(g_shaderManager.slots[EFFECT_UNDERWATER_POSTEFFECT].vertexShader, nullptr);
  EXPECT_FLOAT_EQ(r.camera.fov, 2.96706f);
  // The light looks from its eye at the stage centre; the bias matrix maps clip to texture space.
  xm::float4 eye = xm::Transform({800, 1000, -500, 1}, r.lightView);
  EXPECT_NEAR(eye.x, 0, 1e-3);
  EXPECT_NEAR(eye.z, 0, 1e-3);
  // The stage centre (360, 0, 360) goes through the light view-projection and then the bias
  // matrix; landing at (0.5, 0.5) means it maps to the middle of the shadow map.
  xm::float4 centre = xm::Transform(xm::Transform({360, 0, 360, 1}, r.lightViewProjection), r.shadowBias);
  EXPECT_NEAR(centre.x, 0.5f, 1e-4);
  EXPECT_NEAR(centre.y, 0.5f, 1e-4);
  EXPECT_EQ(r.stagingItem.lightVector.x, 1.5f);

  // The loading frame: cleared black and presented once.
  RecordingBackend* rec = RecordingBackendOf(r.m_pDevice);
  ASSERT_EQ(rec->Of(RecordedCall::Present).size(), 1u);
  // Only the fourth clear value, alpha, is checked; it must be 1.
  EXPECT_EQ(rec->Of(RecordedCall::ClearTarget)[0]->values[3], 1.0f);

  // Release of everything leaves no object behind, and a second release finds nothing.
  Device* device = r.m_pDevice;
  // The extra reference keeps the device object alive after ReleaseAll drops the renderer's
  // references, so liveObjects can still be read; the final Release gives it back.
  device->AddRef();
  r.ReleaseAll();
  EXPECT_EQ(device->liveObjects(), 0);
  EXPECT_EQ(r.m_pDevice, nullptr);
  // ReleaseAll also clears this global constant buffer pointer, not only the renderer's own
  // members.
  EXPECT_EQ(g_pPerFrameBuffer_DX11ShadowCreate, nullptr);
  r.ReleaseAll();
  device->Release();
}

TEST_F(Renderer, TheShutDownReleasesOnce) {
  OpenWindow();
  RendererRecord().language = kLanguageCount;
  // The cases differ in whether init ran and in how many ReleaseAll calls come before the
  // shut-down.
  struct Case {
    const char* what;
    bool init;
    int explicitReleases;  // ReleaseAll calls before the shut-down
  };
  const Case cases[] = {
      {"never initialised", false, 0},
      {"initialised", true, 0},
      {"initialised, released twice before", true, 2},
  };
  for (const Case& c : cases) {
    dxsystem_dx11& r = Make();
    Device* device = nullptr;
    if (c.init) {
      ASSERT_TRUE(r.init()) << log;
      device = r.m_pDevice;
      device->AddRef();
    }
    const int32_t before = RendererReleaseCount();
    for (int i = 0; i < c.explicitReleases; ++i) r.ReleaseAll();
    ReleaseAndDeleteRenderer();
    // The release counter must rise by exactly one between taking `before` and the end of the
    // shut-down, whether ReleaseAll ran zero or two times in between and whether init ran at all.
    EXPECT_EQ(RendererReleaseCount() - before, 1) << c.what;
    EXPECT_EQ(g_pDXSystem, nullptr) << c.what;
    if (device != nullptr) {
      EXPECT_EQ(device->liveObjects(), 0) << c.what;
      device->Release();
    }
  }
  // A renderer initialised again after a release releases again.
  dxsystem_dx11& r = Make();
  ASSERT_TRUE(r.init()) << log;
  r.ReleaseAll();
  ASSERT_TRUE(r.init()) << log;
  const int32_t before = RendererReleaseCount();
  ReleaseAndDeleteRenderer();
  EXPECT_EQ(RendererReleaseCount() - before, 1);
}

TEST_F(Renderer, HdrBackBuffer) {
  OpenWindow();
  // With hdr set to 1, init picks a 16-bit float back buffer instead of the default 8-bit unsigned
  // normalised format.
  RendererRecord().hdr = 1;
  dxsystem_dx11& r = Make();
  ASSERT_TRUE(r.init()) << log;
  EXPECT_EQ(r.backBufferFormat, Format::R16G16B16A16_FLOAT);
  EXPECT_EQ(r.backBufferTexture->format(), Format::R16G16B16A16_FLOAT);
}
