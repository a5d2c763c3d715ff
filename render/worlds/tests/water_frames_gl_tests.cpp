// The water worlds' effects (and the Dark Zone's light) in real frames of stage play (the built
// game's stages, effects on, a small back buffer): a frame drawn again with one effect taken away,
// or forced, or one of its textures replaced by a plain one, must differ plainly from the frame as
// the world draws it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/play/stage_attempt.h"
#include "game/stage_play_host.h"
#include "game/stage_play_offscreen.h"
#include "platform/window/window.h"
#include "render/draw_lists.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/hidden_renderer.h"
#include "render/screenshot.h"
#include "render/settings_record.h"
#include "render/world_hooks.h"
#include "render/worlds/water_logic.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kW = 320, kH = 180;
constexpr int kFrame = 90;  // past the opening cover; drops and dust are under way

using Frame = std::vector<uint8_t>;

Frame Capture(const char* name) {
  Frame rgba;
  int w = 0, h = 0;
  EXPECT_TRUE(CaptureBackBuffer(*g_pDXSystem, rgba, w, h));
  if (const char* dir = std::getenv("MARV3_FRAMES_DIR"))
    WritePng(std::string(dir) + "/water_" + name + ".png", w, h, rgba);
  return rgba;
}

// How two frames differ: the share of pixels whose colour changed by more than 24 in a channel,
// and the largest change.
struct Difference {
  double share = 0;
  int most = 0;
};
Difference Compare(const Frame& a, const Frame& b) {
  Difference d;
  size_t changed = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    int most = 0;
    for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(int(a[i + k]) - int(b[i + k])));
    changed += most > 24;
    d.most = std::max(d.most, most);
  }
  d.share = double(changed) / double(a.size() / 4);
  return d;
}

// A 1 x 1 texture of one colour (RGBA bytes), as a view.
gpu::ShaderResourceView* PlainTexture(dxsystem_dx11& r, uint32_t rgba) {
  gpu::Texture2DDesc d;
  d.width = d.height = 1;
  d.format = gpu::Format::R8G8B8A8_UNORM;
  d.bindFlags = gpu::BIND_SHADER_RESOURCE;
  const gpu::SubresourceData init{&rgba, 4, 4};
  gpu::Texture2D* t = nullptr;
  gpu::ShaderResourceView* view = nullptr;
  if (!gpu::Failed(r.m_pDevice->CreateTexture2D(&d, &init, &t))) r.m_pDevice->CreateShaderResourceView(t, nullptr, &view);
  gpu::SafeRelease(t);
  return view;
}
constexpr uint32_t kFlatNormal = 0xFFFF8080u;  // (0.5, 0.5, 1): straight up
constexpr uint32_t kMidGrey = 0xFF808080u;
constexpr uint32_t kBlack = 0xFF000000u;

// Plays `stage` to frame kFrame on the hidden renderer, then hands over the renderer and a way to
// draw the 3-D part of that frame again (no tick passes between the drawings).
void AtStageFrame(int stage, const std::function<void(dxsystem_dx11&, const std::function<Frame(const char*)>&)>& look) {
  TempExeFolder dir;
  ASSERT_TRUE(LinkBuiltArchive(dir.data()));
  SaveData& record = RendererRecord();  // `look` may turn the effects off for a drawing
  SetSaveDataDefaults(record);
  record.effects = 1;
  std::unique_ptr<win::GameWindow> window;
  std::string log;
  ASSERT_TRUE(StartHiddenRenderer(kW, kH, window, log)) << log;
  ASSERT_TRUE(LoadModelsAndPictures(1).complete());
  auto g = std::make_unique<GameState>();
  g->ticks = 1;
  g->stageNumber = stage;
  ScriptShell shell(*g);
  RendererPlayHost host(shell, *g, record);
  StageAttempt attempt(*g, record, host, 110);
  ASSERT_TRUE(attempt.Load());
  while (shell.frame < kFrame && attempt.Frame()) {
  }
  ASSERT_EQ(shell.frame, kFrame);
  look(*g_pDXSystem, [&](const char* name) {
    host.RenderFrame(0);
    return Capture(name);
  });
  StopHiddenRenderer(window);
}

// The same frame drawn twice is the same picture: what differs below comes from the change.
void ExpectSteady(const std::function<Frame(const char*)>& draw) {
  EXPECT_EQ(Compare(draw("steady_a"), draw("steady_b")).most, 0);
}

// Draws with `view` replaced by a plain texture, then as it was.
std::pair<Frame, Frame> PlainThenAsIs(dxsystem_dx11& r, gpu::ShaderResourceView*& view, uint32_t colour,
                                      const char* name, const std::function<Frame(const char*)>& draw) {
  gpu::ShaderResourceView* plain = PlainTexture(r, colour);
  gpu::ShaderResourceView* kept = view;
  view = plain;
  Frame without = draw((std::string(name) + "_plain").c_str());
  view = kept;
  gpu::SafeRelease(plain);
  return {std::move(without), draw(name)};
}
Difference WithPlain(dxsystem_dx11& r, gpu::ShaderResourceView*& view, uint32_t colour, const char* name,
                     const std::function<Frame(const char*)>& draw) {
  const auto [without, with] = PlainThenAsIs(r, view, colour, name, draw);
  return Compare(without, with);
}

// The share of pixels that are the cleared black in one frame and drawn in the other: where the
// outlines of what was drawn moved.
double OutlineChange(const Frame& a, const Frame& b) {
  auto cleared = [](const Frame& f, size_t i) { return f[i] == 0 && f[i + 1] == 0 && f[i + 2] == 0; };
  size_t moved = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) moved += cleared(a, i) != cleared(b, i);
  return double(moved) / double(a.size() / 4);
}

// Four copies of an object of the frame just drawn (the list then holds the see-through ones),
// side by side 50 units before the camera, each turned so that its local y (a block's top, a
// plate's face) points to the camera's right: the camera sees that face edge-on and its relief as
// the outline. Drawn alone on black by `drawObjects`.
std::function<Frame(const char*)> EdgeOnBeforeTheCamera(dxsystem_dx11& r, const std::function<void()>& drawObjects) {
  EXPECT_GT(r.mainCount, 0);
  const DrawItem block = r.mainList[0];
  return [&r, block, drawObjects](const char* name) {
    const xm::float4x4& v = block.view;  // its columns: the camera's right, up and forward
    r.mainCount = 0;
    for (int i = 0; i < 4; ++i) {
      DrawItem item = block;
      const float across = 15.0f * (i - 1.5f);
      for (int k = 0; k < 3; ++k) {
        item.world.m[0][k] = v.m[k][2];  // local x along the view
        item.world.m[1][k] = v.m[k][0];  // local y to the right
        item.world.m[2][k] = v.m[k][1];  // local z up
        item.world.m[3][k] = (&r.orbitEye.x)[k] + 50.0f * v.m[k][2] + across * v.m[k][0];
      }
      item.worldViewProjection = item.world * item.view * item.projection;
      item.mode = SUBMIT_DRAW;
      item.drawFlag = 1;
      item.alpha = 1;
      r.mainList[r.mainCount++] = item;
    }
    BeginMainPass();
    drawObjects();
    return Capture(name);
  };
}

}  // namespace

// Brick Street: drops run off the raised objects and fall beside them; the brick relief shows
// in the light; the gloss follows the specular map.
TEST(WaterFrames, BrickStreetDropsReliefAndGloss) {
  AtStageFrame(1, [](dxsystem_dx11& r, const std::function<Frame(const char*)>& draw) {
    ExpectSteady(draw);
    ASSERT_FALSE(r.raisedAnchors.empty());
    ASSERT_FALSE(r.brick.droplets.empty());
    const Frame withDrops = draw("drops");
    const std::vector<Droplet> kept = r.brick.droplets;
    r.brick.droplets.clear();
    const Difference drops = Compare(withDrops, draw("no_drops"));
    r.brick.droplets = kept;
    EXPECT_GT(drops.share, 0.0003);
    EXPECT_GT(drops.most, 80);

    const Difference relief = WithPlain(r, r.brick.brickDisplacementView, kMidGrey, "relief", draw);
    EXPECT_GT(relief.share, 0.006);  // the map's mips smooth the distant relief
    // The relief displaces the blocks: with a flat height map their outlines lie elsewhere (at
    // the full tessellation factor, past the software rasteriser's cap).
    draw("relief_outline");
    const float cap = r.tessellationCap;
    r.tessellationCap = 32;
    const auto [flat, raised] = PlainThenAsIs(r, r.brick.brickDisplacementView, kMidGrey, "brick_outline",
                                              EdgeOnBeforeTheCamera(r, [&r] { BrickDrawObjects(r); }));
    EXPECT_GT(OutlineChange(flat, raised), 0.001);
    r.tessellationCap = cap;
    const Difference gloss = WithPlain(r, r.brick.brickSpecularView, kBlack, "brick_gloss", draw);
    EXPECT_GT(gloss.share, 0.01);
  });
}

// Abandoned Houses: rings on the puddles around the player; the objects' detail textures and the
// puddles' normal map reach the picture.
TEST(WaterFrames, AbandonedHousesRingsAndDetail) {
  AtStageFrame(41, [](dxsystem_dx11& r, const std::function<Frame(const char*)>& draw) {
    ExpectSteady(draw);
    RuinsBlock& b = r.ruins;
    for (Ripple& p : b.ripples) p.active = 0;
    const Frame calm = draw("calm");
    for (int i = 0; i < kRippleCount; ++i)
      b.ripples[i] = {1, r.cameraTarget.x + 12.0f * (i % 4 - 1.5f), r.cameraTarget.z + 12.0f * (i / 4 - 1.5f),
                      0.2f + 0.08f * i, 1.0f, 2.0f};
    const Difference rings = Compare(calm, draw("rings"));
    EXPECT_GT(rings.share, 0.006);
    EXPECT_GT(rings.most, 60);
    for (Ripple& p : b.ripples) p.active = 0;

    const struct {
      const char* name;
      gpu::ShaderResourceView*& view;
      uint32_t plain;
      double least;  // share of pixels
    } cases[] = {{"ruins_normal", b.ruinsNormalView, kFlatNormal, 0.003},
                 {"ruins_height", b.ruinsHeightView, kMidGrey, 0.002},  // crevices: detail below the broad shape
                 {"ruins_specular", b.ruinsSpecularView, kBlack, 0.002},
                 {"puddle_normal", b.puddleNormalView, kFlatNormal, 0.002}};
    for (const auto& c : cases) EXPECT_GT(WithPlain(r, c.view, c.plain, c.name, draw).share, c.least) << c.name;

    // The height map displaces the objects: with a flat one their outlines lie elsewhere.
    draw("relief_outline");
    const auto [flat, raised] = PlainThenAsIs(r, b.ruinsHeightView, kMidGrey, "ruins_outline",
                                              EdgeOnBeforeTheCamera(r, [&r] { RuinsDrawObjects(r); }));
    EXPECT_GT(OutlineChange(flat, raised), 0.001);

    // The player's figure alone at the player's place (the character program): its creases and
    // sheen come from the same maps.
    auto character = [&r](const char* name) {
      BeginMainPass();
      r.mainCount = r.seeThroughCount = 0;
      SubmitModel(0, DRAW_CATEGORY_NORMAL, r.playerX, 12, r.playerZ, SUBMIT_DRAW, 0, 0, 0);
      EXPECT_GT(r.mainCount, 0);
      RuinsDrawObjects(r);
      return Capture(name);
    };
    for (const auto& c : {cases[0], cases[2]}) {
      const Difference d = WithPlain(r, c.view, c.plain, (std::string("character_") + c.name).c_str(), character);
      EXPECT_GT(d.share, 0.0002) << c.name;  // a tenth of the figure at this size
      EXPECT_GT(d.most, 40) << c.name;
    }
  });
}

namespace {

// A shadow map that is far everywhere: nothing drawn with it lies in shadow.
gpu::ShaderResourceView* FarShadowMap(dxsystem_dx11& r) {
  gpu::Texture2DDesc t;
  t.width = t.height = 4;
  t.format = gpu::Format::R32_TYPELESS;
  t.bindFlags = gpu::BIND_DEPTH_STENCIL | gpu::BIND_SHADER_RESOURCE;
  gpu::Texture2D* texture = nullptr;
  gpu::DepthStencilView* depth = nullptr;
  gpu::ShaderResourceView* view = nullptr;
  gpu::DepthStencilViewDesc dd;
  dd.format = gpu::Format::D32_FLOAT;
  dd.dimension = gpu::ViewDimension::Texture2D;
  gpu::ShaderResourceViewDesc sd;
  sd.format = gpu::Format::R32_FLOAT;
  sd.dimension = gpu::ViewDimension::Texture2D;
  sd.mipLevels = 1;
  if (!gpu::Failed(r.m_pDevice->CreateTexture2D(&t, nullptr, &texture)) &&
      !gpu::Failed(r.m_pDevice->CreateDepthStencilView(texture, &dd, &depth))) {
    r.m_pImmediateContext->ClearDepthStencilView(depth, gpu::CLEAR_DEPTH, 1.0f, 0);
    r.m_pDevice->CreateShaderResourceView(texture, &sd, &view);
  }
  gpu::SafeRelease(depth);
  gpu::SafeRelease(texture);
  return view;
}

// Mean luminance (0..1) of the rows from `top` down: the floor in front of the player.
double ForegroundLuminance(const Frame& f, int top) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = size_t(top) * kW * 4; i + 3 < f.size(); i += 4, ++n)
    sum += (0.2126 * f[i] + 0.7152 * f[i + 1] + 0.0722 * f[i + 2]) / 255.0;
  return n == 0 ? 0 : sum / double(n);
}

// The page faults of the calling thread while it writes `bytes` of a block taken again right
// after a block of that size was written and freed.
long FaultsToTakeAgain(size_t bytes) {
  auto fill = [bytes] {
    auto* p = static_cast<volatile char*>(std::malloc(bytes));
    for (size_t i = 0; p != nullptr && i < bytes; i += 4096) p[i] = 1;
    std::free(const_cast<char*>(p));
  };
  fill();
  rusage before{}, after{};
  getrusage(RUSAGE_THREAD, &before);
  fill();
  getrusage(RUSAGE_THREAD, &after);
  return after.ru_minflt - before.ru_minflt;
}

}  // namespace

// Dark Zone, effects on: the puzzle's shapes read as with effects off. The floor in front is
// dimmer but not buried, and blocks and baggage cast shadows that plainly show.
TEST(WaterFrames, DarkZoneKeepsShadowsAndTheFloorReadableFrameAfterFrame) {
  AtStageFrame(67, [](dxsystem_dx11& r, const std::function<Frame(const char*)>& draw) {
    ExpectSteady(draw);
    const Frame on = draw("dark_on");
    gpu::ShaderResourceView* far = FarShadowMap(r);
    ASSERT_NE(far, nullptr);
    gpu::ShaderResourceView* kept = r.shadowMapSRV;
    r.shadowMapSRV = far;
    const Frame unshadowed = draw("dark_unshadowed");
    r.shadowMapSRV = kept;
    gpu::SafeRelease(far);
    EXPECT_GT(Compare(on, unshadowed).share, 0.008);

    RendererRecord().effects = 0;
    const Frame off = draw("dark_off");
    RendererRecord().effects = 1;
    const double lit = ForegroundLuminance(on, kH * 2 / 3), plain = ForegroundLuminance(off, kH * 2 / 3);
    EXPECT_GT(lit, 0.5 * plain) << lit << " against " << plain;
    EXPECT_LT(lit, 1.3 * plain) << lit << " against " << plain;

    // Each frame makes the driver build a large scene in the heap (a copy of the draw state for
    // every object); frame after frame that memory is reused, not faulted in afresh on the main
    // thread.
    draw("dark_warm");
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    constexpr int kFrames = 3;
    for (int i = 0; i < kFrames; ++i) draw("dark_again");
    getrusage(RUSAGE_THREAD, &after);
    const long faults = (after.ru_minflt - before.ru_minflt) / kFrames;
#ifdef MARV3_SANITIZE_BUILD
    std::printf("page faults a frame: %ld (not bounded under the sanitizers' allocator)\n", faults);
#else
    // Mostly a few hundred; up to about a thousand when other processes press on memory.
    EXPECT_LT(faults, 2500);
    // Whatever the process did before: 30 MB freed and taken again map no fresh pages.
    EXPECT_LT(FaultsToTakeAgain(30 << 20), 64);
#endif
  });
}

