// The Crystal Palace: orbs and particles on the CPU, its object draws on the recording backend.
#include <gtest/gtest.h>

#include <cstring>

#include "render/draw_lists.h"
#include "render/effect_constants.h"
#include "render/frame.h"
#include "render/orbit_camera.h"
#include "render/shader_manager.h"
#include "render/tests/recording_renderer.h"
#include "render/world_hooks.h"
#include "render/world_play_hooks.h"
#include "render/worlds/crystal_motion.h"

using namespace gpu;

TEST(CrystalMotion, UnitDrawsUseTheTop24BitsAndWholeNumbersTheFullRange) {
  std::mt19937 a(5), b(5);
  const UniformRealBounds unit;
  for (int i = 0; i < 1000; ++i) {
    const uint32_t raw = b();
    const float u = CrystalUnit(a, unit);
    ASSERT_FLOAT_EQ(u, static_cast<float>(raw >> 8) / 16777216.0f);
    ASSERT_LT(u, 1.0f);
  }
  const UniformIntBounds whole;
  for (int i = 0; i < 1000; ++i) ASSERT_GE(CrystalWhole(a, whole), 0);
}

TEST(CrystalMotion, ParticlesStartOverTheStageWithTheirLifeTwice) {
  std::mt19937 g(9);
  CrystalParticle p;
  for (int i = 0; i < 500; ++i) {
    FillCrystalParticle(p, g, UniformRealBounds{});
    ASSERT_GE(p.position.x, -360.0f);
    ASSERT_LT(p.position.x, 360.0f);
    ASSERT_GE(p.position.y, 0.0f);
    ASSERT_LT(p.position.y, 252.0f);
    ASSERT_EQ(p.position.w, 0.0f);
    ASSERT_EQ(p.colour.z, 1.0f);
    ASSERT_EQ(p.startLife, p.life);
    ASSERT_EQ(p.origin.x, p.position.x);
    ASSERT_GE(p.turbulence, 0.5f);
  }
}

TEST(CrystalMotion, OrbsSpawnUpTo16AndVanishInTheTickTheirAgePassesTheirLife) {
  std::mt19937 g(1);
  CrystalBlock c;
  // A spawn check fires once the timer passes at most 8 seconds.
  for (int tick = 0; tick < 60 && c.crystalOrbs.empty(); ++tick) UpdateCrystalOrbs(c, g, 1.0f / 6);
  ASSERT_EQ(c.crystalOrbs.size(), 1u);
  const CrystalOrb& o = c.crystalOrbs[0];
  EXPECT_TRUE(o.position.y == 18 || o.position.y == 30 || o.position.y == 42) << o.position.y;
  EXPECT_GE(o.life, 28.0f);
  EXPECT_LT(o.life, 32.0f);
  EXPECT_EQ(o.blue, 1.0f);
  EXPECT_EQ(c.orbSpawnTimer, 0.0f);

  // Sixteen orbs that never age out: the timer keeps firing, no 17th appears.
  c.crystalOrbs.assign(16, CrystalOrb{});
  for (CrystalOrb& k : c.crystalOrbs) k.life = 1e9f;
  for (int tick = 0; tick < 200; ++tick) UpdateCrystalOrbs(c, g, 1.0f / 6);
  EXPECT_EQ(c.crystalOrbs.size(), 16u);

  // The second of three passes its life in this tick: it goes, the others keep their order and move.
  c.crystalOrbs.assign(3, CrystalOrb{});
  for (int i = 0; i < 3; ++i) {
    c.crystalOrbs[i].life = 10;
    c.crystalOrbs[i].position.x = static_cast<float>(i);
    c.crystalOrbs[i].velocity.x = 6;
  }
  c.crystalOrbs[1].age = 9.9f;
  c.orbSpawnTimer = -100;  // no spawn in this tick
  UpdateCrystalOrbs(c, g, 0.5f);
  ASSERT_EQ(c.crystalOrbs.size(), 2u);
  EXPECT_FLOAT_EQ(c.crystalOrbs[0].position.x, 3);
  EXPECT_FLOAT_EQ(c.crystalOrbs[1].position.x, 5);
}

namespace {

class CrystalDraws : public RecordingRenderer {
 protected:
  void SetUp() override {
    RecordingRenderer::SetUp();
    for (int k = 0; k < 16; ++k) AddModel(1);
    r->stageWorld = 6;
    r->worldUnitDraws[6] = 1;
    RendererRecord().effects = 1;
    r->playerX = r->playerZ = 300;
    r->cameraPitch = -0.8f;
    r->zoomTarget = r->zoomCurrent = -150;
    ClearScene();
    UpdateViewAndLight();
    BeginMainPass();
  }
  std::vector<const RecordedCall*> Draws() const { return rec->Of(RecordedCall::Draw); }
};

}  // namespace

TEST_F(CrystalDraws, TheFirstDrawableItemAppliesItsEffectAndTheViewsAreClearedAfter) {
  r->mainCount = r->seeThroughCount = 0;
  SubmitModel(12, 0, 300, 0, 300, SUBMIT_DRAW, 0, 0, 0);
  SubmitModel(13, 0, 312, 0, 300, SUBMIT_DRAW, 0, 0, 0);
  SubmitModel(0, 0, 300, 12, 300, SUBMIT_DRAW, 0, 0, 0);
  r->mainList[0].drawFlag = 0;  // hidden: the next item still applies the object effect
  const size_t before = Draws().size();
  CrystalDrawObjects(*r);
  const std::vector<const RecordedCall*> draws = Draws();
  ASSERT_EQ(draws.size() - before, 2u);
  EXPECT_EQ(draws[before]->shaders[0], g_shaderManager.slot(EFFECT_CRYSTAL_OBJECT).vertexShader);
  EXPECT_EQ(draws[before]->topology, Topology::PatchList3);
  EXPECT_EQ(draws[before + 1]->shaders[0], g_shaderManager.slot(EFFECT_CRYSTAL_CHARACTER).vertexShader);
  const PipelineState& s = r->m_pImmediateContext->state();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.stage(Stage::Pixel).resources[i].get(), nullptr) << i;
  EXPECT_EQ(s.stage(Stage::Domain).constantBuffers[1].get(), g_shaderManager.slot(EFFECT_CRYSTAL_CHARACTER).constantBuffer);
}

TEST_F(CrystalDraws, OneDispatchMovesTheParticlesAndTheBloomEndsOnTheBackBuffer) {
  ASSERT_NE(r->crystal.crystalParticleUav, nullptr);
  const size_t dispatches = rec->Of(RecordedCall::Dispatch).size();
  CrystalUpdateParticles(*r);
  ASSERT_EQ(rec->Of(RecordedCall::Dispatch).size(), dispatches + 1);
  EXPECT_EQ(rec->Of(RecordedCall::Dispatch).back()->groups[0], 20u);
  EXPECT_EQ(r->m_pImmediateContext->state().unorderedAccess[0].get(), nullptr);
  EXPECT_EQ(r->crystal.bloomViewports[3].width, 64.0f / 16);

  const size_t before = Draws().size();
  CrystalDrawBloom(*r);
  ASSERT_EQ(Draws().size() - before, 14u);  // extract, three down and three up (across, along), combine
  EXPECT_EQ(r->m_pImmediateContext->state().renderTargets[0].get(), r->backBufferRTV);
}

// The bloom leaves the back buffer bound with the opaque pass's depth, uncleared, so that the
// see-through pass that follows is hidden behind nearer blocks.
TEST_F(CrystalDraws, TheBloomKeepsTheOpaqueDepthForTheSeeThroughPass) {
  rec->calls.clear();
  CrystalDrawBloom(*r);
  const PipelineState& s = r->m_pImmediateContext->state();
  EXPECT_EQ(s.renderTargets[0].get(), r->backBufferRTV);
  EXPECT_EQ(s.depthStencil.get(), r->mainDSV);
  for (const RecordedCall* clear : rec->Of(RecordedCall::ClearDepth)) EXPECT_NE(clear->target, r->mainDSV);
  // The combine itself draws without depth: its triangle must not cover the depth.
  ASSERT_FALSE(Draws().empty());
  for (const Object* o : Draws().back()->bound) EXPECT_NE(o, r->mainDSV);
}

TEST_F(CrystalDraws, CausticsDrawTheObjectsOnlyAndGiveBackTheSceneTargetAndDepthState) {
  r->mainCount = r->seeThroughCount = 0;
  SubmitModel(12, 0, 300, 0, 300, SUBMIT_DRAW, 0, 0, 0);
  SubmitModel(0, 0, 300, 12, 300, SUBMIT_DRAW, 0, 0, 0);
  r->m_pImmediateContext->OMSetDepthStencilState(r->depthTestOnlyState, 3);
  const uint32_t refs = r->depthTestOnlyState->RefCount();
  const size_t before = Draws().size();
  CrystalDrawCaustics(*r);
  const std::vector<const RecordedCall*> draws = Draws();
  ASSERT_EQ(draws.size() - before, 1u);  // the object, not the character
  EXPECT_EQ(draws.back()->shaders[0], g_shaderManager.slot(EFFECT_CAUSTICS).vertexShader);
  const RecordedCall* clear = rec->Of(RecordedCall::ClearTarget).back();
  EXPECT_EQ(clear->target, r->crystal.causticsTarget);
  const PipelineState& s = r->m_pImmediateContext->state();
  EXPECT_EQ(s.renderTargets[0].get(), r->postProcess.postSceneTarget);
  EXPECT_EQ(s.depthStencilState.get(), r->depthTestOnlyState);
  EXPECT_EQ(s.stencilRef, 3u);
  EXPECT_EQ(r->depthTestOnlyState->RefCount(), refs);  // the reference taken to remember it is given back
}

// The crystal objects ask for their tessellation factor through the renderer, which lowers it only
// where a software rasteriser draws.
TEST_F(CrystalDraws, TheObjectsTessellateAsFarAsTheRendererLets) {
  struct Case {
    float cap, factor;
  };
  for (const Case c : {Case{kHardwareTessellationCap, 6}, Case{4, 4}}) {
    r->tessellationCap = c.cap;
    r->mainCount = r->seeThroughCount = 0;
    SubmitModel(12, 0, 300, 0, 300, SUBMIT_DRAW, 0, 0, 0);
    CrystalDrawObjects(*r);
    const std::vector<uint8_t>& bytes = g_shaderManager.slot(EFFECT_CRYSTAL_OBJECT).constantBuffer->contents();
    CBufferForCrystalRendering block;
    ASSERT_EQ(bytes.size(), sizeof block);
    std::memcpy(&block, bytes.data(), sizeof block);
    EXPECT_EQ(block.MaxTessellationFactor, c.factor) << c.cap;
  }
}

// Each pass of the bloom draws only with its programs: without the bright pass or the blur the
// frame is combined without glow, and without the combine the scene is copied to the screen.
TEST_F(CrystalDraws, TheBloomDrawsOnlyWhatItsProgramsAllow) {
  struct Case {
    int missing;  // effect whose pixel program is taken away (-1: none)
    size_t draws;
    bool copied;
  };
  const Case cases[] = {{-1, 14, false},
                        {EFFECT_BLOOM_EXTRACT, 1, false},
                        {EFFECT_GAUSSIAN_BLUR_H, 1, false},
                        {EFFECT_GAUSSIAN_BLUR_V, 1, false},
                        {EFFECT_BLOOM_COMBINE, 13, true}};
  for (const Case& c : cases) {
    EffectSlot* slot = c.missing >= 0 ? &g_shaderManager.slot(c.missing) : nullptr;
    PixelShader* kept = slot != nullptr ? slot->pixelShader : nullptr;
    if (slot != nullptr) slot->pixelShader = nullptr;
    rec->calls.clear();
    CrystalDrawBloom(*r);
    if (slot != nullptr) slot->pixelShader = kept;
    EXPECT_EQ(Draws().size(), c.draws) << c.missing;
    size_t copies = 0;
    for (const RecordedCall* call : rec->Of(RecordedCall::Copy)) copies += call->target == r->backBufferTexture;
    EXPECT_EQ(copies, c.copied ? 1u : 0u) << c.missing;
    for (const RecordedCall* draw : Draws()) EXPECT_NE(draw->shaders[static_cast<int>(Stage::Pixel)], nullptr);
  }
}

TEST_F(CrystalDraws, NoDispatchWithoutTheParticleKernel) {
  ComputeShader* kernel = r->crystal.particleComputeShader;
  ASSERT_NE(kernel, nullptr);
  r->crystal.particleComputeShader = nullptr;
  rec->calls.clear();
  CrystalUpdateParticles(*r);
  r->crystal.particleComputeShader = kernel;
  EXPECT_TRUE(rec->Of(RecordedCall::Dispatch).empty());
}
