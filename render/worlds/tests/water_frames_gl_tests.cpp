// The water worlds' effects in real frames of stage play (the built game's stages, effects on, a
// small back buffer): a frame drawn again with one effect taken away, or forced, or one of its
// textures replaced by a plain one, must differ plainly from the frame as the world draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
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
  SaveData& record = RendererRecord();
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

// Draws with `view` replaced by a plain texture, then as it was; the two must differ.
Difference WithPlain(dxsystem_dx11& r, gpu::ShaderResourceView*& view, uint32_t colour, const char* name,
                     const std::function<Frame(const char*)>& draw) {
  gpu::ShaderResourceView* plain = PlainTexture(r, colour);
  gpu::ShaderResourceView* kept = view;
  view = plain;
  const Frame without = draw((std::string(name) + "_plain").c_str());
  view = kept;
  gpu::SafeRelease(plain);
  return Compare(without, draw(name));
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
    EXPECT_GT(relief.share, 0.012);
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
                 {"ruins_height", b.ruinsHeightView, kMidGrey, 0.008},
                 {"ruins_specular", b.ruinsSpecularView, kBlack, 0.002},
                 {"puddle_normal", b.puddleNormalView, kFlatNormal, 0.002}};
    for (const auto& c : cases) EXPECT_GT(WithPlain(r, c.view, c.plain, c.name, draw).share, c.least) << c.name;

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
