// The effect table on the recording backend: loading and the binding rules.
#include <gtest/gtest.h>

#include <string>

#include "platform/gpu/recording.h"
#include "platform/sys/debug_output.h"
#include "render/settings_record.h"
#include "render/shader_manager.h"

using namespace gpu;

namespace {

// Each test builds a fresh recording device and binds the global shader manager to it. The debug
// output is collected in log.
class EffectTable : public ::testing::Test {
 protected:
  void SetUp() override {
    SwapChainDesc d;
    d.width = 32;
    d.height = 32;
    ASSERT_EQ(CreateRecordingDeviceAndSwapChain(&d, &device, &ctx, nullptr), S_OK);
    rec = RecordingBackendOf(device);
    g_shaderManager.Init(device, ctx);
    // The setting is shared, and SamplersFollowTheAnisotropySetting sets it to 4, so each test
    // resets it to index 0, which gives linear filtering with one sample.
    RendererRecord().anisotropyIndex = 0;
    SetDebugOutputSink([this](const std::string& s) { log += s; });
  }
  void TearDown() override {
    // The sink is cleared first because its lambda captures this, and log is destroyed together
    // with the fixture.
    SetDebugOutputSink({});
    // The manager drops its shared objects and its device before the device and context are
    // released below.
    g_shaderManager.ReleaseShared();
    g_shaderManager.Init(nullptr, nullptr);
    SafeRelease(ctx);
    SafeRelease(device);
  }
  Device* device = nullptr;
  DeviceContext* ctx = nullptr;
  RecordingBackend* rec = nullptr;
  std::string log;
};

// Makes a 4x4 RGBA texture and a view of it, then drops the texture's own reference; the caller
// releases the view.
ShaderResourceView* MakeView(Device* device) {
  Texture2DDesc t;
  t.width = t.height = 4;
  t.format = Format::R8G8B8A8_UNORM;
  t.bindFlags = BIND_SHADER_RESOURCE;
  Texture2D* tex = nullptr;
  EXPECT_EQ(device->CreateTexture2D(&t, nullptr, &tex), S_OK);
  ShaderResourceView* v = nullptr;
  EXPECT_EQ(device->CreateShaderResourceView(tex, nullptr, &v), S_OK);
  tex->Release();
  return v;
}

}  // namespace

TEST_F(EffectTable, LoadsAllFortyNineEffectsAndReloadsWithoutAccumulating) {
  ASSERT_TRUE(ShaderLoad()) << log;
  // The last 17 characters of the log are the success line, counting its newline.
  EXPECT_EQ(log.substr(log.size() - 17), "Shader Loaded.ok\n");
  int loaded = 0;
  for (int id = 0; id < kEffectSlotCount; ++id) {
    const EffectSlot& s = g_shaderManager.slots[id];
    // A slot counts as loaded if it has a vertex program or a first extra kernel, because
    // compute-only effects have no vertex program.
    bool any = s.vertexShader != nullptr || s.extraCompute1 != nullptr;
    // A slot is filled exactly when FindEffectRow has a row for its id, so ids without a row stay
    // empty.
    EXPECT_EQ(any, FindEffectRow(id) != nullptr) << id;
    loaded += any ? 1 : 0;
  }
  EXPECT_EQ(loaded, kLoadedEffectCount);
  const EffectSlot& sim = g_shaderManager.slots[EFFECT_SKY_PARTICLE_SIM];
  EXPECT_NE(sim.extraCompute2, nullptr);
  EXPECT_EQ(sim.computeShader, nullptr);
  EXPECT_NE(g_shaderManager.slots[EFFECT_RUINS_TESSELLATION].inputLayout, nullptr);
  EXPECT_EQ(g_shaderManager.slots[EFFECT_SKY_POSTPROCESS].inputLayout, nullptr);  // vertex number only

  // Loading a second time frees the objects of the first load, so the live count is unchanged.
  // ClearSlots then takes it to zero and resets the topology.
  int live = device->liveObjects();
  ASSERT_TRUE(ShaderLoad());
  EXPECT_EQ(device->liveObjects(), live);
  g_shaderManager.ClearSlots();
  EXPECT_EQ(device->liveObjects(), 0);
  EXPECT_EQ(g_shaderManager.slots[EFFECT_MESH].topology, Topology::Undefined);
}

TEST_F(EffectTable, LoadStopsAtTheFirstFailureAndKeepsWhatWasMade) {
  // The load order starts 47, 48, 49: let the fifth program (49's vertex program) fail.
  rec->shadersBeforeFailure = 4;
  EXPECT_FALSE(ShaderLoad());
  // The program's own complaint comes first, then the load's line.
  const std::string last = "Failed to load shader: EFFECT_UNDERWATER_KELP\n";
  EXPECT_EQ(log.substr(log.size() - last.size()), last);
  // find returns the first occurrence, and it lies at the end, so the load writes exactly one such
  // line.
  EXPECT_EQ(log.find("Failed to load shader"), log.size() - last.size());
  // Effects loaded before the failure keep their objects; the failing effect and those after it
  // stay empty.
  EXPECT_NE(g_shaderManager.slots[EFFECT_UNDERWATER_OBJECT].pixelShader, nullptr);
  EXPECT_NE(g_shaderManager.slots[EFFECT_UNDERWATER_CHARACTER].constantBuffer, nullptr);
  EXPECT_EQ(g_shaderManager.slots[EFFECT_UNDERWATER_KELP].vertexShader, nullptr);
  EXPECT_EQ(g_shaderManager.slots[EFFECT_UNDERWATER_PARTICLE].vertexShader, nullptr);

  // The ruins object effect names its own constant buffer when that fails: 18 effects with
  // buffers come before it (47 to 32 in load order, all but 42).
  log.clear();
  // -1 lifts the program limit, and the nineteenth buffer creation now fails.
  rec->shadersBeforeFailure = -1;
  rec->buffersBeforeFailure = 18;
  EXPECT_FALSE(ShaderLoad());
  EXPECT_EQ(log, "Failed to create Ruins Object Constant Buffer.\nFailed to load shader: EFFECT_RUINS_TESSELLATION\n");
  // LoadEffect refuses 46, an id that has a slot but no effect row, and 52, which lies beyond the
  // table.
  EXPECT_FALSE(g_shaderManager.LoadEffect(46, "main_dx11_0.hshl"));
  EXPECT_FALSE(g_shaderManager.LoadEffect(52, "main_dx11_0.hshl"));
}

TEST_F(EffectTable, BeginEffectBindsExactlyTheSlot) {
  ASSERT_TRUE(ShaderLoad());
  ShaderResourceView* view = MakeView(device);
  // Register 15 is filled on every stage, and register 16 on the pixel stage, so that any clearing
  // done by BeginEffect shows up.
  for (int s = 0; s < kStageCount; ++s) ctx->SetShaderResources(static_cast<Stage>(s), 15, 1, &view);
  ctx->SetShaderResources(Stage::Pixel, 16, 1, &view);

  // Outside the table: nothing at all changes.
  uint64_t calls = ctx->callCount();
  EXPECT_EQ(g_shaderManager.BeginEffect(52), nullptr);
  EXPECT_EQ(g_shaderManager.BeginEffect(-1), nullptr);
  // An unchanged call count shows that out-of-range ids return before touching the context.
  EXPECT_EQ(ctx->callCount(), calls);
  EXPECT_TRUE(ctx->state().stage(Stage::Vertex).resources[15]);

  EffectSlot* shadow = g_shaderManager.BeginEffect(EFFECT_SHADOW_MAP_CREATE);
  ASSERT_NE(shadow, nullptr);
  const PipelineState& st = ctx->state();
  for (int s = 0; s < kStageCount; ++s) EXPECT_FALSE(st.stages[s].resources[15]) << s;
  EXPECT_TRUE(st.stage(Stage::Pixel).resources[16]);  // registers above 15 are left alone
  EXPECT_EQ(st.stage(Stage::Vertex).shader.get(), shadow->vertexShader);
  EXPECT_FALSE(st.stage(Stage::Pixel).shader);  // depth only
  EXPECT_EQ(st.topology, Topology::Undefined);

  EffectSlot* brick = g_shaderManager.BeginEffect(EFFECT_BRICK_WATER);
  // The brick buffer is bound at register 0 on the five drawing stages but not on compute; its
  // samplers go only to the pixel and domain stages.
  for (Stage s : {Stage::Vertex, Stage::Pixel, Stage::Geometry, Stage::Hull, Stage::Domain})
    EXPECT_EQ(st.stage(s).constantBuffers[0].get(), brick->constantBuffer);
  EXPECT_FALSE(st.stage(Stage::Compute).constantBuffers[0]);
  for (Stage s : {Stage::Pixel, Stage::Domain}) {
    EXPECT_EQ(st.stage(s).samplers[0].get(), brick->sampler0);
    EXPECT_EQ(st.stage(s).samplers[1].get(), brick->sampler1);
  }
  EXPECT_FALSE(st.stage(Stage::Vertex).samplers[0]);
  EXPECT_EQ(st.stage(Stage::Hull).shader.get(), brick->hullShader);
  EXPECT_EQ(st.topology, Topology::PatchList3);

  // An effect without a buffer or samplers leaves the earlier ones bound; no-effect ids bind
  // empty programs.
  g_shaderManager.BeginEffect(EFFECT_EDGE_GLOW);
  EXPECT_EQ(st.stage(Stage::Pixel).constantBuffers[0].get(), brick->constantBuffer);
  EXPECT_EQ(st.stage(Stage::Pixel).samplers[0].get(), brick->sampler0);
  EffectSlot* none = g_shaderManager.BeginEffect(46);
  ASSERT_NE(none, nullptr);
  EXPECT_FALSE(st.stage(Stage::Vertex).shader);

  // The sky simulation binds no compute program: its owner binds the extra kernels.
  g_shaderManager.BeginEffect(EFFECT_SKY_PARTICLE_SIM);
  EXPECT_FALSE(st.stage(Stage::Compute).shader);
  SafeRelease(view);
}

TEST_F(EffectTable, SamplersFollowTheAnisotropySetting) {
  struct Case {
    int index;
    Filter filter;
    uint32_t samples;
  } cases[] = {{0, Filter::MIN_MAG_MIP_LINEAR, 1}, {1, Filter::ANISOTROPIC, 2}, {2, Filter::ANISOTROPIC, 4},
               {3, Filter::ANISOTROPIC, 8},       {4, Filter::ANISOTROPIC, 16}, {5, Filter::MIN_MAG_MIP_LINEAR, 1},
               {-1, Filter::MIN_MAG_MIP_LINEAR, 1}};
  for (const Case& c : cases) {
    // Indices 1 to 4 give anisotropic filtering with 2 to the power of the index samples (index 3
    // gives 8); index 0 and the out-of-range indices 5 and -1 give linear filtering with one
    // sample.
    SamplerDesc d = MakeEffectSamplerDesc(c.index);
    EXPECT_EQ(d.filter, c.filter) << c.index;
    EXPECT_EQ(d.maxAnisotropy, c.samples) << c.index;
    EXPECT_EQ(d.addressU, AddressMode::Wrap);
  }
  RendererRecord().anisotropyIndex = 4;
  ASSERT_TRUE(ShaderLoad());
  // The setting reaches sampler0 only; sampler1 of the shadow effect keeps its less-or-equal
  // comparison filter.
  const SamplerDesc& a0 = g_shaderManager.slots[EFFECT_SHADOW_MAP_RENDER].sampler0->desc();
  const SamplerDesc& a1 = g_shaderManager.slots[EFFECT_SHADOW_MAP_RENDER].sampler1->desc();
  EXPECT_EQ(a0.maxAnisotropy, 16u);
  EXPECT_EQ(a1.filter, Filter::COMPARISON_MIN_MAG_LINEAR_MIP_POINT);
  EXPECT_EQ(a1.comparisonFunc, ComparisonFunc::LessEqual);
  const SamplerDesc& b1 = g_shaderManager.slots[EFFECT_DARK_OBJECT].sampler1->desc();
  EXPECT_EQ(b1.addressU, AddressMode::Border);
  EXPECT_EQ(b1.borderColor[0], 1.0f);
  // This border sampler uses a white border and a maxLOD of 0, so it samples mip 0 only.
  EXPECT_EQ(b1.maxLOD, 0.0f);
  EXPECT_EQ(g_shaderManager.slots[EFFECT_SKY_RING].sampler1, nullptr);       // W: one sampler
  EXPECT_EQ(g_shaderManager.slots[EFFECT_SNOW_CHARACTER].sampler0, nullptr);  // none
  EXPECT_EQ(g_shaderManager.slots[EFFECT_GAUSSIAN_BLUR_H].sampler0->desc().addressU, AddressMode::Border);
}
