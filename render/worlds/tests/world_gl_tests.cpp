// The Sky and Dark Zone units on the real GL device, headless at a small size.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "render/device_objects.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/screenshot.h"
#include "render/tests/headless_renderer.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "render/worlds/dark.h"
#include "render/worlds/sky.h"

namespace {

constexpr int kW = 96, kH = 54;

class WorldUnits : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { initialised = StartHeadlessRenderer(kW, kH, window, log); }
  static void TearDownTestSuite() {
    gpu::SafeRelease(ground.vertexBuffer);
    gpu::SafeRelease(ground.indexBuffer);
    gpu::SafeRelease(ground.textureView);
    StopHeadlessRenderer(window);
  }
  void SetUp() override { ASSERT_TRUE(initialised) << log; }

  // A 1 x 1 texture of one colour (RGBA bytes, red lowest), as a view.
  static gpu::ShaderResourceView* OneColour(dxsystem_dx11& r, uint32_t rgba) {
    gpu::Texture2DDesc d;
    d.width = d.height = 1;
    d.format = gpu::Format::R8G8B8A8_UNORM;
    d.bindFlags = gpu::BIND_SHADER_RESOURCE;
    gpu::SubresourceData init{&rgba, 4, 4};
    gpu::Texture2D* t = nullptr;
    gpu::ShaderResourceView* view = nullptr;
    r.m_pDevice->CreateTexture2D(&d, &init, &t);
    r.m_pDevice->CreateShaderResourceView(t, nullptr, &view);
    gpu::SafeRelease(t);
    return view;
  }

  // A white square over the whole stage floor, seen from above the south edge.
  static DrawItem Ground(dxsystem_dx11& r) {
    if (ground.vertexBuffer == nullptr) {
      const MeshVertex v[4] = {{{0, 0, 0}, {0, 1, 0}, {0, 0}},
                               {{720, 0, 0}, {0, 1, 0}, {1, 0}},
                               {{0, 0, 720}, {0, 1, 0}, {0, 1}},
                               {{720, 0, 720}, {0, 1, 0}, {1, 1}}};
      const uint32_t idx[6] = {0, 2, 1, 1, 2, 3};
      ground.vertexBuffer = devobj::MakeBuffer(r.m_pDevice, v, sizeof v, gpu::BIND_VERTEX_BUFFER);
      ground.indexBuffer = devobj::MakeBuffer(r.m_pDevice, idx, sizeof idx, gpu::BIND_INDEX_BUFFER);
      ground.indexCount = 6;
      ground.vertexCount = 4;
      ground.textureView = OneColour(r, 0xFFFFFFFFu);
    }
    DrawItem item;
    item.mesh = ground;
    item.view = xm::LookAtLH({360, 400, -100}, {360, 0, 360}, {0, 1, 0});
    item.projection = xm::PerspectiveFovLH(0.9f, float(kW) / kH, 1.0f, 2000.0f);
    item.world = xm::float4x4::Identity();
    item.worldViewProjection = item.view * item.projection;
    item.lightView = r.lightView;
    item.lightProjection = r.lightProjection;
    item.lightVector = r.stagingItem.lightVector;
    r.orbitEye = {360, 400, -100};
    return item;
  }
  static std::vector<uint8_t> Frame() {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(CaptureBackBuffer(*g_pDXSystem, rgba, w, h));
    if (const char* dir = std::getenv("MARV3_FRAMES_DIR")) {
      static int n = 0;
      WritePng(std::string(dir) + "/world_unit_" + std::to_string(n++) + ".png", w, h, rgba);
    }
    return rgba;
  }
  static const uint8_t* Px(const std::vector<uint8_t>& f, int x, int y) { return &f[(y * kW + x) * 4]; }

  static DrawMesh ground;
  static win::GameWindow* window;
  static bool initialised;
  static std::string log;
};
DrawMesh WorldUnits::ground;
win::GameWindow* WorldUnits::window = nullptr;
bool WorldUnits::initialised = false;
std::string WorldUnits::log;

}  // namespace

TEST_F(WorldUnits, TheDarkZoneIsSetUpWithItsOrbsAndTextures) {
  dxsystem_dx11& r = *g_pDXSystem;
  EXPECT_TRUE(WorldUnitDraws(r, 5));
  EXPECT_EQ(r.dark.darkLights.size(), 156u);
  EXPECT_EQ(r.dark.darkTime, 0.0f);
  ASSERT_NE(r.dark.darkCubemapView, nullptr);
  EXPECT_EQ(r.dark.darkCubemapView->range().dimension, gpu::ViewDimension::TextureCube);
  EXPECT_NE(r.dark.darkNoiseView, nullptr);
  EXPECT_NE(r.dark.darkAmbientView, nullptr);
}

// An orb lights a pool of its colour on the floor below it, on a white floor and as plainly on a
// near-black one like the Dark Zone's tiles.
TEST_F(WorldUnits, AnOrbLightsTheFloorBelowItInItsColour) {
  dxsystem_dx11& r = *g_pDXSystem;
  const std::vector<DarkLight> saved = r.dark.darkLights;
  gpu::ShaderResourceView* nearBlack = OneColour(r, 0xFF21161Au);  // (26, 22, 33)
  ASSERT_NE(nearBlack, nullptr);
  DarkLight orb{};
  orb.x = 360;
  orb.y = 30;
  orb.z = 360;
  orb.radius = 150;
  orb.red = 1.0f, orb.green = 0.2f, orb.blue = 0.8f, orb.intensity = 1.2f;
  for (gpu::ShaderResourceView* floor : {static_cast<gpu::ShaderResourceView*>(nullptr), nearBlack}) {
    auto drawWith = [&](const std::vector<DarkLight>& lights) {
      r.dark.darkLights = lights;
      ClearScene();
      r.mainList[0] = Ground(r);
      if (floor != nullptr) r.mainList[0].mesh.textureView = floor;
      r.mainCount = 1;
      DarkDrawObjects(r);
      return Frame();
    };
    const std::vector<uint8_t> dark = drawWith({});
    const std::vector<uint8_t> lit = drawWith({orb});
    // The stage centre is at the middle of the picture.
    const uint8_t* before = Px(dark, kW / 2, kH / 2);
    const uint8_t* after = Px(lit, kW / 2, kH / 2);
    const char* which = floor == nullptr ? "white floor" : "near-black floor";
    EXPECT_GT(after[0], before[0] + (floor == nullptr ? 60 : 90)) << which;
    EXPECT_GT(after[0], after[1] + 40) << which;  // magenta, not white
    // Far from the orb the floor stays as dark as without it.
    EXPECT_NEAR(Px(lit, 2, kH - 2)[0], Px(dark, 2, kH - 2)[0], 12) << which;
  }
  r.dark.darkLights = saved;
  r.mainCount = 0;
  gpu::SafeRelease(nearBlack);
}

// Two orbs a little more than a radius apart each light a pool of the floor; between them the
// floor stays as dark as with no orb at all, so the pools stand apart.
TEST_F(WorldUnits, OrbsLightPoolsThatStandApart) {
  dxsystem_dx11& r = *g_pDXSystem;
  const std::vector<DarkLight> saved = r.dark.darkLights;
  const DrawItem ground = Ground(r);
  auto drawWith = [&](const std::vector<DarkLight>& lights) {
    r.dark.darkLights = lights;
    ClearScene();
    r.mainList[0] = ground;
    r.mainCount = 1;
    DarkDrawObjects(r);
    return Frame();
  };
  auto orbAt = [](float x) {
    DarkLight orb{};
    orb.x = x;
    orb.y = 30;
    orb.z = 360;
    orb.radius = 60;
    orb.red = 1.0f, orb.green = 1.0f, orb.blue = 0.3f, orb.intensity = 1.8f;
    return orb;
  };
  const std::vector<uint8_t> none = drawWith({});
  const std::vector<uint8_t> two = drawWith({orbAt(290), orbAt(430)});
  r.dark.darkLights = saved;
  r.mainCount = 0;
  auto column = [&](float x) {  // the pixel column of a floor point on the row through z = 360
    const xm::float4 c = xm::Transform({x, 0, 360, 1}, ground.worldViewProjection);
    return int((c.x / c.w * 0.5f + 0.5f) * kW);
  };
  auto red = [&](const std::vector<uint8_t>& f, float x) { return int(Px(f, column(x), kH / 2)[0]); };
  for (float below : {290.0f, 430.0f}) EXPECT_GT(red(two, below), red(none, below) + 60) << below;
  EXPECT_NEAR(red(two, 360), red(none, 360), 12);
}

TEST_F(WorldUnits, TheSkyIsSetUpWithItsPicturesParticlesAndTextures) {
  dxsystem_dx11& r = *g_pDXSystem;
  const SkyBlock& s = r.sky;
  EXPECT_TRUE(WorldUnitDraws(r, 4));
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(s.skySceneTextures[i], nullptr);
    EXPECT_EQ(s.skySceneTextures[i]->width(), uint32_t(kW));
    EXPECT_NE(s.skySceneTargets[i], nullptr);
    EXPECT_EQ(s.particleViews[i]->range().elementCount, 5000u);
    EXPECT_NE(s.particleUavs[i], nullptr);
  }
  EXPECT_EQ(s.particleBuffers[0]->desc().byteWidth, 5000u * 48);
  EXPECT_EQ(s.occlusionTexture->width(), uint32_t(kW / 2));
  EXPECT_EQ(s.noiseVolumeView->range().dimension, gpu::ViewDimension::Texture3D);
  EXPECT_EQ(s.ringQuad.indexCount, 6u);
  for (auto* v : {s.ringMaskView, s.distortionView, s.skySparkView, s.windNoiseView}) EXPECT_NE(v, nullptr);
  EXPECT_EQ(s.particleCount, 5000);
}

TEST_F(WorldUnits, TheSkyComposesItsFrameIntoTheBackBuffer) {
  dxsystem_dx11& r = *g_pDXSystem;
  ClearScene();  // black
  const DrawItem ground = Ground(r);
  r.currentView = ground.view;
  r.currentProjection = ground.projection;
  r.sky.animClock = 1.0f;
  SkyBeginScene(r);
  r.mainList[0] = ground;
  r.mainCount = 1;
  SkyDrawObjects(r);
  r.mainCount = 0;
  r.raisedAnchors = {{360, 60, 360}};
  SkySpawnRings(r, 1);
  SkyUpdateRings(r, 1.0f / 6.0f);
  for (int i = 0; i < 3; ++i) SkySimulateParticles(r, 1.0f / 6.0f);
  SkyDrawRings(r);
  SkyDrawPostProcess(r);
  SkyDrawParticles(r);
  const std::vector<uint8_t> f = Frame();
  r.raisedAnchors.clear();
  r.sky.skyRings.clear();
  // Above the horizon the sky's clear colour (0.1, 0.2, 0.4), lit by the wind pass, replaced the black.
  const uint8_t* sky = Px(f, 2, 1);
  EXPECT_GT(sky[2], 90);
  EXPECT_GT(sky[2], sky[0] + 40);
  // The white floor in the middle, with the ring before it.
  const uint8_t* floor = Px(f, kW / 2, kH - 3);
  EXPECT_GT(floor[0] + floor[1] + floor[2], 300);
}

// A wall facing the camera: its glints are dots scattered over it, not lines running down it.
TEST_F(WorldUnits, TheSidesOfSkyObjectsGlintInDots) {
  dxsystem_dx11& r = *g_pDXSystem;
  // The white square made 120 wide and stood up at z = 400, 100 before the eye.
  DrawItem wall = Ground(r);
  const xm::float3 eye{360, 40, 300};
  wall.world = xm::Scaling(1.0f / 6, 1.0f / 6, 1.0f / 6) * xm::RotationX(-xm::kPi / 2) * xm::Translation(300, 0, 400);
  wall.view = xm::LookToLH(eye, {0, 0, 1}, {0, 1, 0});
  wall.worldViewProjection = wall.world * wall.view * wall.projection;
  r.orbitEye = eye;
  r.sky.animClock = 3.0f;
  ClearScene();
  r.mainList[0] = wall;
  r.mainCount = 1;
  SkyDrawObjects(r);
  r.mainCount = 0;
  const std::vector<uint8_t> f = Frame();
  std::vector<int> sums;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) sums.push_back(Px(f, x, y)[0] + Px(f, x, y)[1] + Px(f, x, y)[2]);
  std::vector<int> sorted = sums;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const int glint = sorted[sorted.size() / 2] + 120;
  int glints = 0, longest = 0;
  for (int x = 0; x < kW; ++x)
    for (int y = 0, run = 0; y < kH; ++y) {
      const bool lit = sums[size_t(y) * kW + x] > glint;
      glints += lit;
      run = lit ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  EXPECT_GT(glints, 5);
  EXPECT_LT(longest, 6);
}

// The wind pass over a flat scene picture: streaks brighten a good part of the frame, not all of
// it, and drift on as the clock runs.
TEST_F(WorldUnits, TheWindPassDrawsDriftingStreaks) {
  dxsystem_dx11& r = *g_pDXSystem;
  const float flat[4] = {0.2f, 0.4f, 0.6f, 1.0f};
  auto windAt = [&](float clock) {
    ClearScene();
    r.m_pImmediateContext->ClearRenderTargetView(r.sky.skySceneTargets[1], flat);
    r.sky.animClock = clock;
    SkyDrawPostProcess(r);
    std::vector<bool> streak(size_t(kW) * kH);
    const std::vector<uint8_t> f = Frame();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t* p = Px(f, x, y);
        streak[size_t(y) * kW + x] = p[0] + p[1] + p[2] > (0.2 + 0.4 + 0.6) * 255 + 36;
      }
    return streak;
  };
  const std::vector<bool> now = windAt(10.0f), later = windAt(14.0f);
  const double share = double(std::count(now.begin(), now.end(), true)) / now.size();
  EXPECT_GT(share, 0.1);
  EXPECT_LT(share, 0.7);
  size_t moved = 0;
  for (size_t i = 0; i < now.size(); ++i) moved += now[i] != later[i];
  EXPECT_GT(moved, now.size() / 20);
}

TEST(WorldConstants, OnlyTheFirst160OrbsReachTheBlock) {
  std::vector<DarkLight> lights(170);
  for (size_t i = 0; i < lights.size(); ++i) {
    lights[i].x = float(i);
    lights[i].radius = 60;
    lights[i].intensity = 1.5f;
  }
  auto block = std::make_unique<CBufferForDark>();
  PackDarkOrbs(lights, *block);
  EXPECT_EQ(block->ActiveDarkOrbs, 170);  // the program stops at 160 itself
  EXPECT_EQ(block->DarkOrbPositions[159].x, 159.0f);
  EXPECT_EQ(block->DarkOrbPositions[159].w, 60.0f);
  EXPECT_EQ(block->DarkOrbColors[159].w, 1.5f);
}

TEST(WorldConstants, ObjectsAndRingsGoOutTransposed) {
  DrawItem item;
  item.world = xm::Translation(1, 2, 3);
  item.worldViewProjection = xm::Translation(4, 5, 6);
  item.alpha = 0.2f;
  item.isCharacter = 1;
  const xm::float4 pcf[12] = {};
  SkyConstantBuffer sky{};
  PackSkyObject(item, {7, 8, 9}, pcf, 2.5f, {1600, 900}, {10, 11, 12}, sky);
  EXPECT_EQ(sky.cworld.m[0][3], 1.0f);
  EXPECT_EQ(sky.wmatrix.m[2][3], 6.0f);
  EXPECT_EQ(sky.ccamerapos.w, 1.0f);
  EXPECT_EQ(sky.cAlpha, 0.2f);
  EXPECT_EQ(sky.cIsCharacter, 1.0f);
  EXPECT_EQ(sky.cScreenSize.y, 900.0f);
  EXPECT_EQ(sky.cCharacterPos.z, 12.0f);

  SkyRing ring;
  ring.world = xm::Translation(1, 0, 0);
  SkyRingConstantBuffer rb{};
  const xm::float4x4 view = xm::Translation(0, 2, 0), projection = xm::Scaling(2, 2, 1);
  PackSkyRing(ring, view, projection, {0, 0, 0}, 1.0f, rb);
  EXPECT_EQ(rb.wmatrix.m[0][3], 2.0f);  // (1 + 0) x 2, transposed
  EXPECT_EQ(rb.wmatrix.m[1][3], 4.0f);
  EXPECT_EQ(rb.invViewProj.m[3][1], -2.0f);  // not transposed: the inverse's translation row
}
