// The Crystal Palace and Underwater units on the real renderer, with the game's models and
// textures: their frames reach the back buffer, their programs read the textures they are given,
// and the crystal's scene copy and caustics hold what the frame drew.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/play/stage_attempt.h"
#include "game/stage_play_offscreen.h"
#include "platform/window/window.h"
#include "render/draw_lists.h"
#include "render/dxsystem_dx11.h"
#include "render/frame.h"
#include "render/hidden_renderer.h"
#include "render/orbit_camera.h"
#include "render/screenshot.h"
#include "render/settings_record.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "render/worlds/world_resources.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using Frame = std::vector<uint8_t>;  // RGBA rows, top first

// The game's archive in a fresh executable's folder.
class ArchiveFolder {
 public:
  ArchiveFolder() {
    for (const char* ext : {".afl", ".afd"}) {
      const std::string from = BuiltBinFolder() + "data/gamedat" + ext;
      EXPECT_EQ(symlink(from.c_str(), (dir_.data() + "gamedat" + ext).c_str()), 0) << from;
    }
  }

 private:
  TempExeFolder dir_;
};

void KeepFrame(const std::string& name, int w, int h, const Frame& rgba) {
  if (const char* out = std::getenv("MARV3_FRAMES_DIR")) WritePng(std::string(out) + "/" + name + ".png", w, h, rgba);
}

// Frame `frame` of a stage played with effects on or off, at w x h, three ticks a frame.
Frame StageFrame(int stage, int effects, int frame, int w, int h) {
  SaveData& record = RendererRecord();
  SetSaveDataDefaults(record);
  record.effects = effects;
  record.underwaterSway = 0;
  std::unique_ptr<win::GameWindow> window;
  std::string log;
  EXPECT_TRUE(StartHiddenRenderer(w, h, window, log)) << log;
  if (g_pDXSystem == nullptr) return {};
  EXPECT_TRUE(LoadModelsAndPictures(1).complete());
  std::unique_ptr<GameState> g(new GameState);
  g->ticks = 1;
  g->stageNumber = stage;
  ScriptShell shell(*g);
  shell.ticksPerFrame = 3;
  RendererPlayHost host(shell, *g, record);
  StageAttempt attempt(*g, record, host, 110);
  Frame rgba;
  int cw = 0, ch = 0;
  shell.presented = [&](int n) {
    if (n == frame) CaptureBackBuffer(*g_pDXSystem, rgba, cw, ch);
  };
  EXPECT_TRUE(attempt.Load());
  while (rgba.empty() && attempt.Frame()) {
  }
  StopHiddenRenderer(window);
  KeepFrame("stage" + std::to_string(stage) + "_" + std::to_string(effects), cw, ch, rgba);
  return rgba;
}

double MeanBrightness(const Frame& f) {
  double sum = 0;
  for (size_t i = 0; i + 3 < f.size(); i += 4) sum += (f[i] + f[i + 1] + f[i + 2]) / 3.0;
  return f.empty() ? 0 : sum / (f.size() / 4);
}

// The share of pixels white in every colour.
double WhiteShare(const Frame& f) {
  size_t n = 0;
  for (size_t i = 0; i + 3 < f.size(); i += 4) n += std::min({f[i], f[i + 1], f[i + 2]}) > 245;
  return f.empty() ? 0 : double(n) / (f.size() / 4);
}

// The share of the lower right quarter's pixels brighter than 0.88.
double BrightShareLowerRight(const Frame& f, int w, int h) {
  size_t n = 0, all = 0;
  for (int y = h / 2; y < h; ++y)
    for (int x = w / 2; x < w; ++x, ++all) {
      const uint8_t* p = &f[(static_cast<size_t>(y) * w + x) * 4];
      n += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] > 0.88 * 255;
    }
  return f.empty() ? 0 : double(n) / all;
}

// The share of pixels whose colour differs plainly between two frames.
double ChangedShare(const Frame& a, const Frame& b, int by = 12) {
  size_t n = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    int most = 0;
    for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(int(a[i + k]) - int(b[i + k])));
    n += most > by;
  }
  return a.empty() ? 0 : double(n) / (a.size() / 4);
}

}  // namespace

// Stage play draws each world's own frame with effects on: the Crystal Palace composes its scene
// onto the back buffer as bright, clear crystal (neither black nor white), and the Underwater
// kelp stands in the composed frame only with effects on (counted around the player, whose
// neighbours' strands fade with the walls that hide the player).
TEST(CrystalUnderwaterGl, EachWorldsOwnFrameReachesTheBackBuffer) {
  constexpr int kW = 320, kH = 180;
  ArchiveFolder archive;
  const Frame crystalOn = StageFrame(80, 1, 34, kW, kH), crystalOff = StageFrame(80, 0, 34, kW, kH);
  ASSERT_FALSE(crystalOn.empty());
  ASSERT_FALSE(crystalOff.empty());
  EXPECT_GT(MeanBrightness(crystalOn), 1.1 * MeanBrightness(crystalOff));  // the glass is lighter than stone
  EXPECT_LT(MeanBrightness(crystalOn), 210);
  EXPECT_LT(WhiteShare(crystalOn), 0.01);  // the bright backdrop glows without burning out
  EXPECT_GT(ChangedShare(crystalOn, crystalOff), 0.3);
  // The backdrop's haze in the lower right stays a haze: the glow and the light shafts light the
  // highlights, not the whole field.
  EXPECT_LE(BrightShareLowerRight(crystalOn, kW, kH), BrightShareLowerRight(crystalOff, kW, kH));

  auto kelp = [&](const Frame& f) {
    int n = 0;
    for (int y = kH / 2 - 40; y < kH / 2 + 40; ++y)
      for (int x = kW / 2 - 80; x < kW / 2 + 80; ++x) {
        const uint8_t* p = &f[(static_cast<size_t>(y) * kW + x) * 4];
        n += p[1] > 90 && p[1] > p[0] + 40 && p[1] > p[2] + 40;
      }
    return n;
  };
  const Frame seaOn = StageFrame(90, 1, 34, kW, kH), seaOff = StageFrame(90, 0, 34, kW, kH);
  ASSERT_FALSE(seaOn.empty());
  ASSERT_FALSE(seaOff.empty());
  EXPECT_GT(kelp(seaOn), 15);
  EXPECT_LT(kelp(seaOff), 3);
}

namespace {

constexpr int kW = 160, kH = 90;
constexpr int kCrystalBlock = 131, kSeaBlock = 151, kPlayer = 0;

// The renderer with the game's models and textures, the camera over a patch of blocks.
class WorldDraws : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    archive = new ArchiveFolder;
    SetSaveDataDefaults(RendererRecord());
    RendererRecord().effects = 1;
    ready = StartHiddenRenderer(kW, kH, window, log) && LoadModelsAndPictures(1).complete();
  }
  static void TearDownTestSuite() {
    StopHiddenRenderer(window);
    delete archive;
  }
  void SetUp() override { ASSERT_TRUE(ready) << log; }

  // A 5 x 5 patch of `block` around (300, 300), two high in its middle, and the player on it.
  static void SubmitPatch(int world, int block, bool reversed = false, float zoom = -60) {
    dxsystem_dx11& r = *g_pDXSystem;
    r.stageWorld = world;
    r.playerX = r.playerZ = 300;
    r.cameraPitch = -0.6f;
    r.zoomTarget = r.zoomCurrent = zoom;
    ClearScene();
    UpdateViewAndLight();
    r.mainCount = r.seeThroughCount = 0;
    for (int i = 0; i < 25; ++i) {
      const float x = 276 + 12.0f * (i % 5), z = 276 + 12.0f * (i / 5);
      SubmitModel(block, 0, x, 0, z, SUBMIT_DRAW, 0, 0, 0);
      if (i % 5 == 2) SubmitModel(block, 0, x, 12, z, SUBMIT_DRAW, 0, 0, 0);
    }
    SubmitModel(kPlayer, 0, 300, 12, 312, SUBMIT_DRAW, 0, 0, 0);
    if (reversed) std::reverse(r.mainList, r.mainList + r.mainCount);
  }

  // The back buffer after `draw`, cleared to grey with the main depth first.
  static Frame DrawnFrame(const std::function<void()>& draw) {
    dxsystem_dx11& r = *g_pDXSystem;
    BeginMainPass();
    gpu::DeviceContext* ctx = r.m_pImmediateContext;
    ctx->OMSetDepthStencilState(nullptr, 0);
    ctx->OMSetRenderTargets(1, &r.backBufferRTV, r.mainDSV);
    const float grey[4] = {0.3f, 0.3f, 0.3f, 1};
    ctx->ClearRenderTargetView(r.backBufferRTV, grey);
    ctx->ClearDepthStencilView(r.mainDSV, gpu::CLEAR_DEPTH, 1.0f, 0);
    draw();
    Frame rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(CaptureBackBuffer(r, rgba, w, h));
    return rgba;
  }

  // A 16 x 16 picture: one colour, or a checker of white and black.
  static gpu::ShaderResourceView* Picture(bool checker) {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int i = 0; i < 16 * 16; ++i) {
      const bool white = ((i % 16) / 4 + (i / 64)) % 2 == 0;
      const uint8_t v = checker ? (white ? 255 : 0) : 128;
      px[i * 4] = px[i * 4 + 1] = v;
      px[i * 4 + 2] = checker ? v : 255;
      px[i * 4 + 3] = 255;
    }
    gpu::Texture2DDesc d;
    d.width = d.height = 16;
    d.format = gpu::Format::R8G8B8A8_UNORM;
    d.bindFlags = gpu::BIND_SHADER_RESOURCE;
    const gpu::SubresourceData init{px.data(), 16 * 4, 0};
    gpu::Texture2D* t = nullptr;
    gpu::ShaderResourceView* view = nullptr;
    g_pDXSystem->m_pDevice->CreateTexture2D(&d, &init, &t);
    g_pDXSystem->m_pDevice->CreateShaderResourceView(t, nullptr, &view);
    gpu::SafeRelease(t);
    return view;
  }

  static ArchiveFolder* archive;
  static std::unique_ptr<win::GameWindow> window;
  static bool ready;
  static std::string log;
};
ArchiveFolder* WorldDraws::archive = nullptr;
std::unique_ptr<win::GameWindow> WorldDraws::window;
bool WorldDraws::ready = false;
std::string WorldDraws::log;

}  // namespace

// The scene copy holds the picture the main pass drew: the Crystal Palace's scene target, the
// back buffer elsewhere.
TEST_F(WorldDraws, TheSceneCopyHoldsWhatTheMainPassDrew) {
  dxsystem_dx11& r = *g_pDXSystem;
  struct Case {
    int world;
    uint8_t red, blue;  // of the copy
  };
  for (const Case c : {Case{6, 26, 102}, Case{0, 255, 0}}) {
    r.stageWorld = c.world;
    BeginMainPass();  // clears the Crystal Palace's scene target to (0.1, 0.2, 0.4)
    const float red[4] = {1, 0, 0, 1};
    r.m_pImmediateContext->ClearRenderTargetView(r.backBufferRTV, red);
    CopySceneForWater(r);
    Frame copy;
    ASSERT_TRUE(r.m_pImmediateContext->ReadTexture2D(r.brick.sceneCopyTexture, 0, copy));
    EXPECT_NEAR(copy[0], c.red, 2) << c.world;
    EXPECT_NEAR(copy[2], c.blue, 2) << c.world;
  }
}

// Every object and character program of the two worlds reads the textures bound for it: the
// frame changes when a flat picture in the slot is replaced by a checker.
TEST_F(WorldDraws, EveryProgramReadsTheTexturesItIsGiven) {
  dxsystem_dx11& r = *g_pDXSystem;
  gpu::ShaderResourceView *flat = Picture(false), *checker = Picture(true);
  // An orb over the patch, so that the crystal glints where its specular map lets it.
  CrystalOrb orb;
  orb.position = {300, 30, 300};
  orb.radius = 60;
  orb.red = orb.green = orb.blue = 1;
  orb.intensity = 2;
  const std::vector<CrystalOrb> orbs = r.crystal.crystalOrbs;
  r.crystal.crystalOrbs = {orb};
  struct Case {
    const char* what;
    int world;
    bool character;
    gpu::ShaderResourceView** slot;
  };
  gpu::ShaderResourceView* unused = nullptr;
  const Case cases[] = {
      {"nothing", 6, false, &unused},
      {"crystal normal map", 6, false, &r.crystal.crystalNormalView},
      {"crystal specular map", 6, false, &r.crystal.crystalSpecularView},
      {"crystal reflection", 6, false, &r.brick.reflectionView},
      {"crystal refraction", 6, false, &r.brick.sceneCopyView},
      {"character normal map", 6, true, &r.crystal.crystalNormalView},
      {"character specular map", 6, true, &r.crystal.crystalSpecularView},
      {"character reflection", 6, true, &r.brick.reflectionView},
      {"character refraction", 6, true, &r.brick.sceneCopyView},
      {"sea object reflection", 7, false, &r.brick.reflectionView},
      {"sea character reflection", 7, true, &r.brick.reflectionView},
  };
  for (const Case& c : cases) {
    gpu::ShaderResourceView* kept = *c.slot;
    Frame frames[2];
    for (int k = 0; k < 2; ++k) {
      *c.slot = k == 0 ? flat : checker;
      SubmitPatch(c.world, c.world == WORLD_CRYSTAL_PALACE ? kCrystalBlock : kSeaBlock);
      // Only the characters or only the blocks.
      int kept_items = 0;
      for (int i = 0; i < r.mainCount; ++i)
        if ((r.mainList[i].isCharacter != 0) == c.character) r.mainList[kept_items++] = r.mainList[i];
      r.mainCount = kept_items;
      frames[k] = DrawnFrame([&] { c.world == WORLD_CRYSTAL_PALACE ? CrystalDrawObjects(r) : UnderwaterDrawObjects(r); });
    }
    *c.slot = kept;
    KeepFrame(std::string("textures_") + c.what, kW, kH, frames[1]);
    // Of the pixels drawn on the grey.
    const Frame grey(frames[0].size(), 77);
    const double changed = ChangedShare(frames[0], frames[1], 6) / ChangedShare(frames[0], grey, 6);
    if (c.slot == &unused)
      EXPECT_EQ(changed, 0.0);
    else
      EXPECT_GT(changed, 0.05) << c.what;
  }
  r.crystal.crystalOrbs = orbs;
  gpu::SafeRelease(flat);
  gpu::SafeRelease(checker);
}

// The caustics land on the surfaces the scene shows, whatever the order of the list.
TEST_F(WorldDraws, TheCausticsDoNotDependOnTheDrawOrder) {
  dxsystem_dx11& r = *g_pDXSystem;
  Frame layers[2];
  for (int k = 0; k < 2; ++k) {
    SubmitPatch(6, kCrystalBlock, k == 1);
    BeginMainPass();
    r.m_pImmediateContext->OMSetDepthStencilState(nullptr, 0);  // as the shadow pass leaves it
    CrystalDrawObjects(r);
    CrystalDrawLightShafts(r);
    CrystalDrawCaustics(r);
    ASSERT_TRUE(r.m_pImmediateContext->ReadTexture2D(r.crystal.causticsTexture, 0, layers[k]));
  }
  // The combine adds the colour times the alpha.
  size_t lit = 0, changed = 0;
  for (size_t i = 3; i < layers[0].size(); i += 4) {
    lit += layers[0][i] > 20;
    changed += std::abs(layers[0][i - 3] * layers[0][i] - layers[1][i - 3] * layers[1][i]) > 24 * 255;
  }
  const size_t pixels = layers[0].size() / 4;
  EXPECT_GT(lit, pixels / 50);  // the pattern is there
  EXPECT_LT(changed, pixels / 100);
}

TEST_F(WorldDraws, TheParticleKernelIsBuilt) { EXPECT_NE(g_pDXSystem->crystal.particleComputeShader, nullptr); }

// The rising bubbles are plainly seen at the play camera's distance: sixteen of a middling size
// over the patch each cover a handful of pixels.
TEST_F(WorldDraws, TheBubblesAreSeenAtThePlayCamerasDistance) {
  dxsystem_dx11& r = *g_pDXSystem;
  UnderwaterBlock& u = r.underwater;
  const std::vector<KelpStrand> kelp = u.kelpStrands;
  u.kelpStrands.clear();
  UnderwaterParticle kept[kUnderwaterParticleCount];
  std::copy(u.underwaterParticles, u.underwaterParticles + kUnderwaterParticleCount, kept);
  Frame frames[2];
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < kUnderwaterParticleCount; ++i) {
      UnderwaterParticle& p = u.underwaterParticles[i];
      const bool shown = k == 1 && i < 16;
      p.position = shown ? xm::float3{282.0f + 12 * (i % 4), 20, 282.0f + 12 * (i / 4)} : xm::float3{-2000, 20, -2000};
      p.velocity = {0, 3, 0};
      p.size = {0.6f, 0.6f};
      p.life = 3;
    }
    UploadDiscard(r.m_pImmediateContext, u.underwaterParticleBuffer, u.underwaterParticles, sizeof kept);
    SubmitPatch(7, kSeaBlock, false, -150);  // where stage play starts
    r.mainCount = 0;
    frames[k] = DrawnFrame([&] { UnderwaterDrawObjects(r); });
  }
  std::copy(kept, kept + kUnderwaterParticleCount, u.underwaterParticles);
  UploadDiscard(r.m_pImmediateContext, u.underwaterParticleBuffer, u.underwaterParticles, sizeof kept);
  u.kelpStrands = kelp;
  KeepFrame("bubbles", kW, kH, frames[1]);
  EXPECT_GT(ChangedShare(frames[0], frames[1], 6) * kW * kH, 16 * 3);
}

// The glow of one bright point spreads about as far across as down.
TEST_F(WorldDraws, TheBloomSpreadsAPointRoundly) {
  dxsystem_dx11& r = *g_pDXSystem;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  r.stageWorld = 6;
  BeginMainPass();
  const float black[4] = {0, 0, 0, 1};
  ctx->ClearRenderTargetView(r.postProcess.postSceneTarget, black);
  const std::vector<uint8_t> white(4 * 4 * 4, 255);
  const gpu::Box box{kW / 2 - 2, kH / 2 - 2, 0, kW / 2 + 2, kH / 2 + 2, 1};
  ctx->UpdateSubresource(r.postProcess.postSceneTarget->resource(), 0, &box, white.data(), 4 * 4, 0);
  CrystalDrawBloom(r);
  Frame glow;
  ASSERT_TRUE(ctx->ReadTexture2D(r.crystal.bloomTextures[0], 0, glow));
  const int w = kW / 2, h = kH / 2;
  ASSERT_EQ(glow.size(), static_cast<size_t>(w * h * 4));
  // The spread along each axis: the second moment of the glow about its centre.
  double sum = 0, cx = 0, cy = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double v = glow[(static_cast<size_t>(y) * w + x) * 4];
      sum += v;
      cx += v * x;
      cy += v * y;
    }
  ASSERT_GT(sum, 0);
  cx /= sum;
  cy /= sum;
  double across = 0, down = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double v = glow[(static_cast<size_t>(y) * w + x) * 4];
      across += v * (x - cx) * (x - cx);
      down += v * (y - cy) * (y - cy);
    }
  across = std::sqrt(across / sum);
  down = std::sqrt(down / sum);
  EXPECT_GT(down, 2.0);  // it glows beyond the point
  EXPECT_NEAR(across / down, 1.0, 0.35) << across << " " << down;
}

// The glitter is seen at the play camera's distance: sixteen particles of a middling size over the
// patch each light a handful of pixels.
TEST_F(WorldDraws, TheGlitterIsSeenAtThePlayCamerasDistance) {
  dxsystem_dx11& r = *g_pDXSystem;
  gpu::DeviceContext* ctx = r.m_pImmediateContext;
  std::vector<CrystalParticle> particles(kCrystalParticleCount);
  Frame frames[2];
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < kCrystalParticleCount; ++i) {
      CrystalParticle& p = particles[i];
      const bool shown = k == 1 && i < 16;
      p.position = shown ? xm::float4{282.0f + 12 * (i % 4), 20, 282.0f + 12 * (i / 4), 0} : xm::float4{-2000, 20, -2000, 0};
      p.colour = {1, 1, 1, 0.6f};
      p.life = p.startLife = 5;
      p.size = 0.6f;
    }
    ctx->UpdateSubresource(r.crystal.crystalParticleBuffer, 0, nullptr, particles.data(), 0, 0);
    SubmitPatch(6, kCrystalBlock, false, -150);  // where stage play starts
    r.savedView = r.currentView;
    r.savedProjection = r.currentProjection;
    BeginMainPass();  // the scene target, cleared, with the main depth
    CrystalDrawParticles(r);
    ASSERT_TRUE(ctx->ReadTexture2D(static_cast<gpu::Texture2D*>(r.postProcess.postSceneTarget->resource()), 0, frames[k]));
  }
  KeepFrame("glitter", kW, kH, frames[1]);
  // The light the glints add, in whole white pixels: at least a hundredth of one each in a frame
  // this small (a tenth of 1600 x 900, where that is a white pixel's worth of light and more).
  double added = 0;
  for (size_t i = 0; i + 3 < frames[0].size(); i += 4)
    for (int c = 0; c < 3; ++c) added += std::max(0, int(frames[1][i + c]) - int(frames[0][i + c])) / (3.0 * 255);
  EXPECT_GT(added, 16 * 0.01) << added;
}
