#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/stage_file.h"
#include "render/device_objects.h"
#include "render/effect_constants.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/orbit_camera.h"
#include "render/screenshot.h"
#include "render/tests/headless_renderer.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "render/worlds/snow.h"
#include "render/worlds/world_textures.h"

namespace {

class WorldsGl : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartHeadlessRenderer(64, 36, window, log)) << log; }
  void TearDown() override {
    g_pDXSystem->characterInstances.clear();
    gpu::SafeRelease(floorMesh.vertexBuffer);
    gpu::SafeRelease(floorMesh.indexBuffer);
    for (gpu::ShaderResourceView*& view : pictures) gpu::SafeRelease(view);
    StopHeadlessRenderer(window);
  }
  // The back buffer's pixel (x, y) as RGBA.
  std::vector<uint8_t> Pixel(int x, int y) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(CaptureBackBuffer(*g_pDXSystem, rgba, w, h));
    const size_t at = (static_cast<size_t>(y) * w + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
  }
  // The texels of one of the snow layer's 720 x 720 maps, row z, column x.
  static std::vector<float> ReadMap(gpu::ShaderResourceView* view) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(g_pDXSystem->m_pImmediateContext->ReadTexture2D(static_cast<gpu::Texture2D*>(view->resource()), 0, bytes));
    std::vector<float> texels(720 * 720);
    EXPECT_EQ(bytes.size(), texels.size() * 4);
    if (bytes.size() == texels.size() * 4) std::memcpy(texels.data(), bytes.data(), bytes.size());
    return texels;
  }
  static void WriteMap(gpu::ShaderResourceView* view, const std::vector<float>& texels) {
    g_pDXSystem->m_pImmediateContext->UpdateSubresource(view->resource(), 0, nullptr, texels.data(), 720 * 4, 0);
  }
  // The frame with `item` alone on the main list, drawn by a world's list draw.
  static std::vector<uint8_t> DrawAlone(const DrawItem& item, void (*draw)(dxsystem_dx11&)) {
    dxsystem_dx11& r = *g_pDXSystem;
    ClearScene();
    r.mainList[0] = item;
    r.mainCount = 1;
    draw(r);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(CaptureBackBuffer(r, rgba, w, h));
    return rgba;
  }
  // A flat square of `size` units facing up, its corner at the model's origin.
  void MakeFloor(float size) {
    const MeshVertex v[4] = {{{0, 0, 0}, {0, 1, 0}, {0, 0}}, {{size, 0, 0}, {0, 1, 0}, {1, 0}},
                             {{0, 0, size}, {0, 1, 0}, {0, 1}}, {{size, 0, size}, {0, 1, 0}, {1, 1}}};
    const uint32_t indices[6] = {0, 2, 1, 1, 2, 3};
    floorMesh.vertexBuffer = devobj::MakeBuffer(g_pDXSystem->m_pDevice, v, sizeof v, gpu::BIND_VERTEX_BUFFER);
    floorMesh.indexBuffer = devobj::MakeBuffer(g_pDXSystem->m_pDevice, indices, sizeof indices, gpu::BIND_INDEX_BUFFER);
    floorMesh.vertexCount = 4;
    floorMesh.indexCount = 6;
  }
  // A picture of one colour, released with the fixture.
  gpu::ShaderResourceView* Colour(float red, float green, float blue) {
    gpu::RenderTargetView* target = nullptr;
    gpu::ShaderResourceView* view = nullptr;
    EXPECT_TRUE(MakeTargetTexture(g_pDXSystem->m_pDevice, 1, 1, gpu::Format::R8G8B8A8_UNORM, kColourTarget, &target, &view));
    const float colour[4] = {red, green, blue, 1};
    if (target != nullptr) g_pDXSystem->m_pImmediateContext->ClearRenderTargetView(target, colour);
    gpu::SafeRelease(target);
    pictures.push_back(view);
    return view;
  }
  // Grey ground over the whole stage seen from above at (360, 60, 320), lit from (0.3, 0.8, -0.5);
  // its shadow-map coordinates are x / 720, z / 720 at depth 0.5.
  DrawItem SnowGround() {
    dxsystem_dx11& r = *g_pDXSystem;
    MakeFloor(720);
    DrawItem ground;
    ground.mesh = floorMesh;
    ground.mesh.textureView = Colour(0.5f, 0.5f, 0.5f);
    ground.world = xm::float4x4::Identity();
    r.orbitEye = {360, 60, 320};
    ground.worldViewProjection =
        xm::LookAtLH(r.orbitEye, {360, 0, 360}, {0, 1, 0}) * xm::PerspectiveFovLH(1.0f, 64.0f / 36.0f, 1, 1000);
    ground.lightVector = {0.3f, 0.8f, -0.5f, 0};
    ground.shadowTexture = xm::float4x4{};
    ground.shadowTexture.m[0][0] = ground.shadowTexture.m[2][1] = 1.0f / 720;
    ground.shadowTexture.m[3][2] = 0.5f;
    ground.shadowTexture.m[3][3] = 1;
    return ground;
  }
  // The snow layer everywhere `height` deep, with the given print depths.
  static void LayTheSnow(float height, const std::vector<float>& print) {
    const SnowSystemBlock& s = g_pDXSystem->snow;
    WriteMap(s.snowHeightMapViews[s.snowMapIndex], std::vector<float>(720 * 720, height));
    WriteMap(s.snowFootprintMapViews[s.snowMapIndex], print);
  }
  win::GameWindow* window = nullptr;
  std::string log;
  DrawMesh floorMesh;
  std::vector<gpu::ShaderResourceView*> pictures;
};

}  // namespace

// The scene drawn off screen reaches the back buffer through the god-ray chain; a bright scene
// gets its rays added (brighter than the scene itself where it is not already white).
TEST_F(WorldsGl, TheScrapSceneReachesTheBackBufferWithItsRays) {
  dxsystem_dx11& r = *g_pDXSystem;
  ClearScene();  // the camera record's view places the composite's quad
  UpdateViewAndLight();
  r.currentView = xm::LookAtLH({360, 200, 100}, {360, 0, 360}, {0, 1, 0});
  r.currentProjection = xm::PerspectiveFovLH(1.0f, 64.0f / 36.0f, 10, 1000);
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  const float black[4] = {0, 0, 0, 1};
  ctx->OMSetRenderTargets(1, &r.backBufferRTV, nullptr);
  ctx->ClearRenderTargetView(r.backBufferRTV, black);

  PostProcessBeginScene(r);
  ScrapDrawGodRays(r);
  const std::vector<uint8_t> dim = Pixel(32, 18);
  EXPECT_NEAR(dim[0], 0.1 * 255, 6);  // the clear colour of the scene, a faint glow on it
  EXPECT_NEAR(dim[2], 0.12 * 255, 6);

  PostProcessBeginScene(r);
  const float grey[4] = {0.75f, 0.75f, 0.75f, 1};
  ctx->ClearRenderTargetView(r.postProcess.postSceneTarget, grey);
  ScrapDrawGodRays(r);
  const std::vector<uint8_t> bright = Pixel(32, 18);
  EXPECT_GT(bright[0], 0.75 * 255 + 10);  // the rays add to the scene
}

// Snow settles where the stage has upward faces: a floor at x, z 100 to 140 gathers snow there
// (and not at the place mirrored in z).
TEST_F(WorldsGl, SnowSettlesOnUpwardFacesWhereTheyAre) {
  dxsystem_dx11& r = *g_pDXSystem;
  MakeFloor(40);
  r.characterInstances.emplace_back(floorMesh.vertexBuffer, floorMesh.indexBuffer, 6, xm::float3{100, 0, 100},
                                    xm::float3{0, 0, 0}, xm::float3{1, 1, 1});
  std::unique_ptr<StageImage> stage(new StageImage);
  SnowUpdateMaps(r, *stage);
  for (int i = 0; i < 4; ++i) SnowStampFootprints(r, 0.16666667f, nullptr, 0);
  const std::vector<float> height = ReadMap(r.snow.snowHeightMapViews[r.snow.snowMapIndex]);
  EXPECT_GT(height[120 * 720 + 120], 0.1f);
  EXPECT_EQ(height[600 * 720 + 120], 0.0f);
  EXPECT_EQ(height[400 * 720 + 400], 0.0f);
}

// A footstep past two units stamps a footprint into the new copy of the footprint map, at the
// player's place (x along the map's width, z along its height), and nowhere far from it.
TEST_F(WorldsGl, AFootstepStampsTheFootprintMapOnTheGraphicsCard) {
  dxsystem_dx11& r = *g_pDXSystem;
  r.snow.lastFootPosition = {97, 12, 100};
  SnowUpdateFootsteps(r, 0.16666667f, {100, 12, 100});
  ASSERT_EQ(r.snow.snowMapIndex, 1);
  const std::vector<float> depth = ReadMap(r.snow.snowFootprintMapViews[1]);
  float deepest = 0;
  for (int y = 95; y <= 105; ++y)
    for (int x = 95; x <= 105; ++x) deepest = std::max(deepest, depth[y * 720 + x]);
  EXPECT_GT(deepest, 0.1f);
  EXPECT_LE(deepest, 0.4f + 1e-5f);  // FootprintDepth
  EXPECT_EQ(depth[300 * 720 + 300], 0.0f);
  EXPECT_EQ(depth[300 * 720 + 100], 0.0f);
}

// A print shows on the snow-covered ground both where the layer has grown deep (past where the
// snow's cover is all white) and where it is thinner than the print: drawn with and without a
// patch of print depth, the frame changes plainly over the patch and nowhere else.
TEST_F(WorldsGl, APrintShowsInDeepAndInThinSnow) {
  const DrawItem ground = SnowGround();
  const xm::float4x4& viewProjection = ground.worldViewProjection;
  // The patch, x and z from 352 to 368, and where it lies on the screen (a pixel's margin).
  int left = 64, right = 0, top = 36, bottom = 0;
  for (float x : {352.0f, 368.0f})
    for (float z : {352.0f, 368.0f}) {
      const xm::float4 c = xm::Transform({x, 0, z, 1}, viewProjection);
      const int px = int((c.x / c.w * 0.5f + 0.5f) * 64), py = int((0.5f - c.y / c.w * 0.5f) * 36);
      left = std::min(left, px - 1), right = std::max(right, px + 1);
      top = std::min(top, py - 1), bottom = std::max(bottom, py + 1);
    }
  std::vector<float> patch(720 * 720, 0.0f);
  for (int z = 352; z < 368; ++z)
    for (int x = 352; x < 368; ++x) patch[z * 720 + x] = 0.4f;
  auto draw = [&](float height, const std::vector<float>& print) {
    LayTheSnow(height, print);
    return DrawAlone(ground, SnowDrawObjects);
  };
  for (float height : {8.0f, 0.5f}) {
    SCOPED_TRACE(height);
    const std::vector<uint8_t> plain = draw(height, std::vector<float>(720 * 720, 0.0f)), printed = draw(height, patch);
    int inside = 0, outside = 0, area = 0;
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool over = x >= left && x <= right && y >= top && y <= bottom;
        area += over;
        int most = 0;
        for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(plain[(y * 64 + x) * 4 + k] - printed[(y * 64 + x) * 4 + k]));
        (over ? inside : outside) += most > 24;
      }
    EXPECT_GT(inside, area / 3) << inside << " of " << area;
    EXPECT_EQ(outside, 0);
  }
}

// Snow takes the shadows: deep snow drawn with nothing in the shadow map and with all of it in
// shadow turns from white to a darker blue-grey.
TEST_F(WorldsGl, SnowInAShadowTurnsBlueGrey) {
  dxsystem_dx11& r = *g_pDXSystem;
  const DrawItem ground = SnowGround();
  LayTheSnow(8, std::vector<float>(720 * 720, 0.0f));
  std::vector<uint8_t> frames[2];
  for (int shaded : {0, 1}) {
    ClearScene();
    r.m_pImmediateContext->ClearDepthStencilView(r.shadowMapDSV, gpu::CLEAR_DEPTH, shaded ? 0.0f : 1.0f, 0);
    frames[shaded] = DrawAlone(ground, SnowDrawObjects);
  }
  int snow = 0, blue = 0;
  for (size_t i = 0; i < frames[0].size(); i += 4) {
    const uint8_t *sun = &frames[0][i], *shade = &frames[1][i];
    if (sun[0] < 180) continue;  // the ground's far edge and beyond
    ++snow;
    blue += sun[0] - shade[0] > 40 && shade[2] > shade[0] + 15;
  }
  EXPECT_GT(snow, 64 * 36 / 2);
  EXPECT_GT(blue, snow * 9 / 10) << blue << " of " << snow;
}

// The player's normal, specular and sky textures show: drawn with them and with the three views
// taken away, the character changes plainly over most of what it covers.
TEST_F(WorldsGl, TheSnowyCharacterShowsItsNormalSpecularAndSkyTextures) {
  dxsystem_dx11& r = *g_pDXSystem;
  MakeFloor(40);
  DrawItem character;
  character.mesh = floorMesh;
  character.isCharacter = 1;
  character.mesh.textureView = Colour(0.45f, 0.4f, 0.35f);
  r.m_pImmediateContext->ClearDepthStencilView(r.shadowMapDSV, gpu::CLEAR_DEPTH, 1.0f, 0);  // nothing shades it
  r.orbitEye = {360, 30, 330};
  r.currentWorld = character.world = xm::Translation(340, 0, 340);
  r.currentView = xm::LookAtLH(r.orbitEye, {360, 0, 360}, {0, 1, 0});
  r.currentProjection = xm::PerspectiveFovLH(1.0f, 64.0f / 36.0f, 1, 1000);
  character.lightView = r.lightView;
  character.lightProjection = r.lightProjection;
  CBufferPerFrame_Snow& surface = *reinterpret_cast<CBufferPerFrame_Snow*>(r.snow.snowSurfaceParams);
  surface.LightDir = {0.3f, 0.8f, -0.5f, 0};
  surface.CameraPos = {r.orbitEye.x, r.orbitEye.y, r.orbitEye.z, 1};
  ASSERT_NE(r.scrap.scrapNormalView, nullptr);
  ASSERT_NE(r.scrap.scrapSpecularView, nullptr);
  ASSERT_NE(r.snow.snowCubeView, nullptr);
  const std::vector<uint8_t> textured = DrawAlone(character, SnowDrawCharacters);
  gpu::ShaderResourceView* views[3] = {r.scrap.scrapNormalView, r.scrap.scrapSpecularView, r.snow.snowCubeView};
  r.scrap.scrapNormalView = r.scrap.scrapSpecularView = r.snow.snowCubeView = nullptr;
  const std::vector<uint8_t> plain = DrawAlone(character, SnowDrawCharacters);
  r.scrap.scrapNormalView = views[0], r.scrap.scrapSpecularView = views[1], r.snow.snowCubeView = views[2];
  int covered = 0, changed = 0;
  for (size_t i = 0; i < textured.size(); i += 4) {
    int most = 0, lit = 0;
    for (int k = 0; k < 3; ++k) {
      most = std::max(most, std::abs(textured[i + k] - plain[i + k]));
      lit = std::max(lit, std::max<int>(textured[i + k], plain[i + k]));
    }
    covered += lit > 0;
    changed += most > 24;
  }
  EXPECT_GT(covered, 64 * 36 / 4);
  EXPECT_GT(changed, covered / 2) << changed << " of " << covered;
}
