// The Underwater world: particles and kelp on the CPU, its draws on the recording backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "formats/stage_file.h"
#include "platform/sys/crand.h"
#include "render/draw_lists.h"
#include "render/effect_constants.h"
#include "render/frame.h"
#include "render/orbit_camera.h"
#include "render/shader_manager.h"
#include "render/tests/recording_renderer.h"
#include "render/world_play_hooks.h"
#include "render/worlds/underwater_motion.h"

using namespace gpu;

TEST(UnderwaterMotion, FirstFillAndRespawnStayInTheirRanges) {
  CSrand(7);
  UnderwaterParticle p;
  for (int i = 0; i < 2000; ++i) {
    FillUnderwaterParticle(p);
    ASSERT_GE(p.position.x, -360.0f);
    ASSERT_LE(p.position.x, 360.0f);
    ASSERT_LE(p.position.y, 0.0f);
    ASSERT_GE(p.position.y, -50.0f);
    ASSERT_GE(p.velocity.y, 2.0f);
    ASSERT_LE(p.velocity.y, 7.0f);
    ASSERT_EQ(p.size.x, p.size.y);
    ASSERT_GE(p.size.x, 0.2f);
    ASSERT_LE(p.life, 5.0f);
    RespawnUnderwaterParticle(p);
    ASSERT_EQ(p.position.y, -5.0f);
    ASSERT_GE(p.life, 2.0f);
    ASSERT_LE(p.life, 7.0f);
  }
}

TEST(UnderwaterMotion, ParticlesRespawnInTheTickTheirLifeEndsOrTheyRiseAbove40) {
  struct Case {
    float y, speed, life, step;
    bool respawns;
    float yAfter;
  };
  const Case cases[] = {
      {0, 2, 3, 0.5f, false, 1},       // rises and ages
      {10, 2, 0.4f, 0.5f, true, -5},   // life runs out
      {10, 2, 0.5f, 0.5f, true, -5},   // life exactly 0
      {39.5f, 2, 3, 0.5f, true, -5},   // above 40
      {39, 2, 3, 0.5f, false, 40},     // at 40 exactly it stays
  };
  for (const Case& c : cases) {
    UnderwaterParticle p;
    p.position = {1, c.y, 2};
    p.velocity = {0, c.speed, 0};
    p.life = c.life;
    EXPECT_EQ(StepUnderwaterParticles(&p, 1, c.step), c.respawns) << c.y << " " << c.life;
    EXPECT_FLOAT_EQ(p.position.y, c.yAfter) << c.y << " " << c.life;
  }
}

TEST(UnderwaterMotion, KelpGrowsOnEveryOtherLowPositionUpTo256) {
  // Positions at or above 12 draw nothing.
  CSrand(3);
  const int first = CRand();
  CSrand(3);
  std::vector<KelpStrand> strands(5);
  PlaceKelpStrands({{0, 12, 0}, {10, 30, 10}}, strands);
  EXPECT_TRUE(strands.empty());
  EXPECT_EQ(CRand(), first);

  // Each low position draws a whole number; an even one gets a strand with two more draws.
  CSrand(11);
  const int pick = CRand();
  const float w = CRand() / 32767.0f, h = CRand() / 32767.0f;
  CSrand(11);
  PlaceKelpStrands({{24, 0, 36}}, strands);
  ASSERT_EQ(strands.size(), pick % 2 == 0 ? 1u : 0u);
  if (!strands.empty()) {
    EXPECT_FLOAT_EQ(strands[0].position.x, 24);
    EXPECT_FLOAT_EQ(strands[0].position.y, 12);
    EXPECT_FLOAT_EQ(strands[0].position.z, 36);
    EXPECT_FLOAT_EQ(strands[0].size.x, w * 3 + 2);
    EXPECT_FLOAT_EQ(strands[0].size.y, h * 10 + 8);
  }

  // Many positions: about half grow, never more than 256.
  std::vector<xm::float3> many(300, xm::float3{0, 0, 0});
  PlaceKelpStrands(many, strands);
  EXPECT_GT(strands.size(), 100u);
  EXPECT_LT(strands.size(), 200u);
  many.assign(2000, xm::float3{0, 0, 0});
  PlaceKelpStrands(many, strands);
  EXPECT_EQ(strands.size(), kKelpStrandLimit);
}

namespace {

class UnderwaterDraws : public RecordingRenderer {
 protected:
  void SetUp() override {
    RecordingRenderer::SetUp();
    for (int k = 0; k < 16; ++k) AddModel(1);
    r->stageWorld = 7;
    RendererRecord().effects = 1;
    r->playerX = 300;
    r->playerZ = 300;
    r->cameraPitch = -0.8f;
    r->zoomTarget = r->zoomCurrent = -150;
    ClearScene();
    UpdateViewAndLight();
    BeginMainPass();
  }
  // Character 0 and two objects (12, 13 at one place), then the opaque pass.
  void DrawScene() {
    r->mainCount = r->seeThroughCount = 0;
    SubmitModel(12, 0, 300, 0, 300, SUBMIT_DRAW, 0, 0, 0);
    SubmitModel(13, 0, 312, 0, 300, SUBMIT_DRAW, 0, 0, 0);
    SubmitModel(0, 0, 300, 12, 300, SUBMIT_DRAW, 0, 0, 0);
    RenderDrawList(DRAW_PASS_OPAQUE);
  }
  std::vector<const RecordedCall*> Draws() const { return rec->Of(RecordedCall::Draw); }
  size_t Uploads(const Object* target) const {
    size_t n = 0;
    for (const RecordedCall* c : rec->Of(RecordedCall::Upload)) n += c->target == target;
    return n;
  }
};

}  // namespace

TEST_F(UnderwaterDraws, TheSceneTargetTakesTheFrameAndTheUnitDrawsObjectsKelpAndBubbles) {
  ASSERT_EQ(r->worldUnitDraws[7], 1);
  const UnderwaterBlock& u = r->underwater;
  ASSERT_NE(u.underwaterSceneTarget, nullptr);
  EXPECT_EQ(u.underwaterSceneTexture->width(), 64u);
  EXPECT_EQ(u.underwaterDepthTexture->format(), Format::R24G8_TYPELESS);
  ASSERT_TRUE(UnderwaterBeginScene(*r));
  const RecordedCall* clear = rec->Of(RecordedCall::ClearTarget).back();
  EXPECT_EQ(clear->target, u.underwaterSceneTarget);
  EXPECT_FLOAT_EQ(clear->values[2], 0.25f);
  EXPECT_EQ(r->m_pImmediateContext->state().depthStencil.get(), u.underwaterDepthTarget);

  // Kelp on the low positions only, three cells beyond the player (out of the camera's way).
  r->characterPositions.assign(40, xm::float3{336, 0, 300});
  r->characterPositions.push_back({336, 24, 300});
  UnderwaterPlaceKelp(*r, StageImage{});
  ASSERT_FALSE(u.kelpStrands.empty());
  ASSERT_NE(u.kelpVertexBuffer, nullptr);

  const size_t before = Draws().size();
  const size_t objectUploads = Uploads(g_shaderManager.slot(EFFECT_UNDERWATER_OBJECT).constantBuffer);
  DrawScene();
  const std::vector<const RecordedCall*> draws = Draws();
  ASSERT_EQ(draws.size() - before, 5u);  // two objects, the character, the kelp, the bubbles
  const EffectSlot& object = g_shaderManager.slot(EFFECT_UNDERWATER_OBJECT);
  const EffectSlot& character = g_shaderManager.slot(EFFECT_UNDERWATER_CHARACTER);
  int objects = 0, characters = 0;
  for (size_t i = before; i < before + 3; ++i) {
    EXPECT_EQ(draws[i]->draw.kind, DrawArgs::Indexed);
    objects += draws[i]->shaders[0] == object.vertexShader;
    characters += draws[i]->shaders[0] == character.vertexShader;
  }
  EXPECT_EQ(objects, 2);
  EXPECT_EQ(characters, 1);
  EXPECT_EQ(Uploads(object.constantBuffer) - objectUploads, 2u);  // one per distinct matrix
  const RecordedCall* kelp = draws[before + 3];
  EXPECT_EQ(kelp->draw.kind, DrawArgs::Instanced);
  EXPECT_EQ(kelp->draw.count, 4u);
  EXPECT_EQ(kelp->draw.instances, u.kelpStrands.size());
  EXPECT_EQ(kelp->topology, Topology::TriangleStrip);
  const RecordedCall* bubbles = draws[before + 4];
  EXPECT_EQ(bubbles->draw.count, 512u);
  EXPECT_EQ(bubbles->topology, Topology::PointList);
  EXPECT_NE(bubbles->shaders[static_cast<int>(Stage::Geometry)], nullptr);
  const PipelineState& s = r->m_pImmediateContext->state();
  EXPECT_EQ(s.blendState.get(), r->defaultBlendState);
  EXPECT_EQ(s.depthStencilState.get(), nullptr);
  // The caustic frames follow the world clock.
  CBufferForUnderwaterRendering block;
  std::memcpy(&block, object.constantBuffer->contents().data(), sizeof block);
  EXPECT_EQ(block.CausticsFrame2, (block.CausticsFrame1 + 1) % 240);
}

TEST_F(UnderwaterDraws, ParticleUploadsOnlyInTicksWithARespawn) {
  UnderwaterBlock& u = r->underwater;
  for (UnderwaterParticle& p : u.underwaterParticles) p = {{0, 0, 0}, {0, 1, 0}, {1, 1}, 100};
  const size_t before = Uploads(u.underwaterParticleBuffer);
  const float t = u.underwaterTime;
  UnderwaterUpdateParticles(*r, 0.5f);
  EXPECT_EQ(Uploads(u.underwaterParticleBuffer), before);
  EXPECT_FLOAT_EQ(u.underwaterTime, t + 0.5f);
  u.underwaterParticles[100].life = 0.1f;
  UnderwaterUpdateParticles(*r, 0.5f);
  EXPECT_EQ(Uploads(u.underwaterParticleBuffer), before + 1);
  EXPECT_FLOAT_EQ(u.underwaterParticles[100].position.y, -5.0f);
}

TEST_F(UnderwaterDraws, WithoutTheObjectEffectNothingIsDrawn) {
  EffectSlot& object = g_shaderManager.slot(EFFECT_UNDERWATER_OBJECT);
  VertexShader* saved = object.vertexShader;
  object.vertexShader = nullptr;
  const size_t before = Draws().size();
  DrawScene();
  object.vertexShader = saved;
  // Objects sort first: the missing effect ends the whole draw, kelp and bubbles included.
  EXPECT_EQ(Draws().size(), before);
}

TEST_F(UnderwaterDraws, ThePostEffectComposesOntoTheBackBufferSwayingOnlyWhenAsked) {
  const EffectSlot& post = g_shaderManager.slot(EFFECT_UNDERWATER_POSTEFFECT);
  for (int sway : {1, 0}) {
    RendererRecord().underwaterSway = sway;
    const size_t before = Draws().size();
    UnderwaterDrawPostEffect(*r);
    ASSERT_EQ(Draws().size(), before + 1);
    EXPECT_EQ(Draws().back()->draw.count, 6u);
    CBufferForUnderwaterPostEffect block;
    std::memcpy(&block, post.constantBuffer->contents().data(), sizeof block);
    EXPECT_EQ(block.yure, sway != 0 ? 1u : 0u);
    EXPECT_FLOAT_EQ(block.DofStart, 100);
    EXPECT_FLOAT_EQ(block.DofEnd, 400);
    const PipelineState& s = r->m_pImmediateContext->state();
    EXPECT_EQ(s.renderTargets[0].get(), r->backBufferRTV);
    EXPECT_EQ(s.stage(Stage::Pixel).resources[0].get(), nullptr);  // unbound after the draw
  }
}

// The post effect draws the screen quad with its own matrix buffer, all made once: the vertices
// follow the back-buffer size and the matrix the camera.
TEST_F(UnderwaterDraws, ThePostEffectMakesNoObjectsFrameByFrame) {
  UnderwaterDrawPostEffect(*r);
  const uint64_t made = r->m_pDevice->createdObjects();
  for (const int width : {64, 128}) {
    r->screenWidth = width;
    r->camera.viewMatrix.m[3][2] += 50;
    UnderwaterDrawPostEffect(*r);
    EXPECT_EQ(r->m_pDevice->createdObjects(), made) << width;
    const PipelineState& s = r->m_pImmediateContext->state();
    const Buffer* vertices = s.vertexBuffers[0].buffer.get();
    ASSERT_EQ(vertices, r->screenQuad.vertices);
    EXPECT_EQ(s.indexBuffer.get(), r->screenQuad.indices);
    float corner[5];
    std::memcpy(corner, vertices->contents().data() + 5 * sizeof(float), sizeof corner);  // top right
    EXPECT_FLOAT_EQ(corner[0], width / 2.0f);
    const Buffer* matrix = s.stage(Stage::Vertex).constantBuffers[0].get();
    ASSERT_EQ(matrix, r->underwater.postEffectMatrix);
    const xm::float4x4 expected = xm::Transpose(ScreenQuadMatrix(*r, 800));
    EXPECT_EQ(std::memcmp(matrix->contents().data(), &expected, sizeof expected), 0) << width;
  }
}

TEST_F(UnderwaterDraws, KelpAndBubblesComeAgainInTheSeeThroughPass) {
  r->characterPositions.assign(10, xm::float3{336, 0, 300});
  UnderwaterPlaceKelp(*r, StageImage{});
  ASSERT_FALSE(r->underwater.kelpStrands.empty());
  r->mainCount = r->seeThroughCount = 0;
  SubmitModel(12, 0, 300, 0, 300, SUBMIT_DRAW, 0, 0, 0);
  SubmitModel(13, DRAW_CATEGORY_TRANSLUCENT, 312, 0, 300, SUBMIT_DRAW, 0, 0, 0);
  const size_t before = Draws().size();
  RenderDrawList(DRAW_PASS_OPAQUE);
  ASSERT_EQ(r->seeThroughCount, 1);
  RenderDrawList(DRAW_PASS_SEE_THROUGH);
  int kelp = 0, bubbles = 0;
  const std::vector<const RecordedCall*> draws = Draws();
  for (size_t i = before; i < draws.size(); ++i) {
    kelp += draws[i]->draw.kind == DrawArgs::Instanced;
    bubbles += draws[i]->topology == Topology::PointList;
  }
  EXPECT_EQ(kelp, 2);
  EXPECT_EQ(bubbles, 2);
}

// A strand standing between the eye (at x 196, z 300) and the player is faded as a wall in the
// player's way is: the opaque pass leaves it out and the see-through pass draws it blended, at
// the see-through opacity; the strands out of the way are drawn whole in both passes. Without a
// see-through pass to come, the opaque pass draws it faded itself.
TEST_F(UnderwaterDraws, AStrandInThePlayersWayIsFadedAsItsWall) {
  UnderwaterBlock& u = r->underwater;
  r->characterPositions.assign(40, xm::float3{336, 0, 300});
  UnderwaterPlaceKelp(*r, StageImage{});
  ASSERT_GE(u.kelpStrands.size(), 3u);
  u.kelpStrands.resize(3);
  u.kelpStrands[1].position = {288, 12, 300};  // on the cell before the player
  u.kelpStrands[2].position = {300, 12, 240};  // five cells to the side
  const EffectSlot& slot = g_shaderManager.slot(EFFECT_UNDERWATER_KELP);
  struct Run {
    uint32_t first, count;
    bool blended;
  };
  auto kelpRuns = [&](size_t from) {
    std::vector<Run> runs;
    const std::vector<const RecordedCall*> draws = Draws();
    for (size_t i = from; i < draws.size(); ++i) {
      if (draws[i]->draw.kind != DrawArgs::Instanced) continue;
      const std::vector<const Object*>& bound = draws[i]->bound;
      runs.push_back({draws[i]->draw.startInstance, draws[i]->draw.instances,
                      std::find(bound.begin(), bound.end(), u.underwaterBlendState) != bound.end()});
    }
    return runs;
  };
  auto alpha = [&] {
    CBufferForUnderwaterRendering block;
    std::memcpy(&block, slot.constantBuffer->contents().data(), sizeof block);
    return block.Alpha;
  };
  for (bool seeThroughFollows : {true, false}) {
    r->mainCount = r->seeThroughCount = 0;
    SubmitModel(12, 0, 300, 0, 300, SUBMIT_DRAW, 0, 0, 0);
    if (seeThroughFollows) SubmitModel(13, DRAW_CATEGORY_TRANSLUCENT, 312, 0, 300, SUBMIT_DRAW, 0, 0, 0);
    size_t before = Draws().size();
    RenderDrawList(DRAW_PASS_OPAQUE);
    std::vector<Run> runs = kelpRuns(before);
    if (!seeThroughFollows) {
      ASSERT_EQ(runs.size(), 3u);
      EXPECT_TRUE(runs[2].first == 1 && runs[2].count == 1 && runs[2].blended);
      EXPECT_FLOAT_EQ(alpha(), kSeeThroughAlpha);
      continue;
    }
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].first == 0 && runs[0].count == 1 && !runs[0].blended);
    EXPECT_TRUE(runs[1].first == 2 && runs[1].count == 1 && !runs[1].blended);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    before = Draws().size();
    RenderDrawList(DRAW_PASS_SEE_THROUGH);
    runs = kelpRuns(before);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].first == 0 && runs[1].first == 2);
    EXPECT_TRUE(runs[2].first == 1 && runs[2].count == 1 && runs[2].blended);
    EXPECT_FLOAT_EQ(alpha(), kSeeThroughAlpha);
  }
}

// Kelp stands only where nobody walks: never on a floor the player or the baggage can stand on
// (goal spots included) nor on the start cell, while walled cells and cells without a floor
// still grow it.
TEST_F(UnderwaterDraws, KelpNeverStandsOnWalkedCellsOrTheStart) {
  StageImage s{};
  s.startRow = 5;
  s.startColumn = 5;
  for (int r = 2; r < 10; ++r)
    for (int c = 2; c < 10; ++c) {
      s.floor[r][c] = (r + c) % 3 == 0 ? FLOOR_GOAL : FLOOR_PLAIN;
      if (r == 2 || r == 9) s.wall[r][c] = (c % 2 == 0) ? WALL_SOLID : WALL_MAGNET;
      if (r == 4 && c > 5) s.wall[r][c] = WALL_PASSABLE;
    }
  s.floor[5][5] = FLOOR_NONE;  // the start cell counts even without a floor
  r->characterPositions.clear();
  for (int k = 0; k < 4; ++k)  // several passes, so every low cell gets its chances
    for (int row = 0; row < 12; ++row)
      for (int c = 0; c < 12; ++c) r->characterPositions.push_back({row * 12.0f, k % 2 == 0 ? 0.0f : -12.0f, c * 12.0f});
  CSrand(7);
  UnderwaterPlaceKelp(*r, s);
  const std::vector<KelpStrand>& kelp = r->underwater.kelpStrands;
  ASSERT_FALSE(kelp.empty());
  int walled = 0;
  for (const KelpStrand& k : kelp) {
    const int row = static_cast<int>(std::lround(k.position.x / 12)), c = static_cast<int>(std::lround(k.position.z / 12));
    const bool walkedOn = (s.floor[row][c] != FLOOR_NONE && s.wall[row][c] != WALL_SOLID && s.wall[row][c] != WALL_MAGNET) ||
                          (row == 5 && c == 5);
    EXPECT_FALSE(walkedOn) << row << " " << c;
    walled += s.wall[row][c] == WALL_SOLID || s.wall[row][c] == WALL_MAGNET;
  }
  EXPECT_GT(walled, 0);
}
